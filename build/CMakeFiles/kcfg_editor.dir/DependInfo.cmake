
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/editor/navigation.cpp" "CMakeFiles/kcfg_editor.dir/src/editor/navigation.cpp.o" "gcc" "CMakeFiles/kcfg_editor.dir/src/editor/navigation.cpp.o.d"
  "/work/main/src/editor/page_display.cpp" "CMakeFiles/kcfg_editor.dir/src/editor/page_display.cpp.o" "gcc" "CMakeFiles/kcfg_editor.dir/src/editor/page_display.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/CMakeFiles/kcfg_console.dir/DependInfo.cmake"
  "/work/main/build/CMakeFiles/kcfg_settings.dir/DependInfo.cmake"
  "/work/main/build/CMakeFiles/kcfg_form.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
