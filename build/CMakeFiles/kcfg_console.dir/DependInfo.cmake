
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/console/console.cpp" "CMakeFiles/kcfg_console.dir/src/console/console.cpp.o" "gcc" "CMakeFiles/kcfg_console.dir/src/console/console.cpp.o.d"
  "/work/main/src/console/screen_model.cpp" "CMakeFiles/kcfg_console.dir/src/console/screen_model.cpp.o" "gcc" "CMakeFiles/kcfg_console.dir/src/console/screen_model.cpp.o.d"
  "/work/main/src/console/scripted_port.cpp" "CMakeFiles/kcfg_console.dir/src/console/scripted_port.cpp.o" "gcc" "CMakeFiles/kcfg_console.dir/src/console/scripted_port.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/CMakeFiles/kcfg_form.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
