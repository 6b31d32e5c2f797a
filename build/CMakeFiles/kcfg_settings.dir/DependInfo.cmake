
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/settings/bytes.cpp" "CMakeFiles/kcfg_settings.dir/src/settings/bytes.cpp.o" "gcc" "CMakeFiles/kcfg_settings.dir/src/settings/bytes.cpp.o.d"
  "/work/main/src/settings/file_io.cpp" "CMakeFiles/kcfg_settings.dir/src/settings/file_io.cpp.o" "gcc" "CMakeFiles/kcfg_settings.dir/src/settings/file_io.cpp.o.d"
  "/work/main/src/settings/option_writer.cpp" "CMakeFiles/kcfg_settings.dir/src/settings/option_writer.cpp.o" "gcc" "CMakeFiles/kcfg_settings.dir/src/settings/option_writer.cpp.o.d"
  "/work/main/src/settings/options.cpp" "CMakeFiles/kcfg_settings.dir/src/settings/options.cpp.o" "gcc" "CMakeFiles/kcfg_settings.dir/src/settings/options.cpp.o.d"
  "/work/main/src/settings/settings_file.cpp" "CMakeFiles/kcfg_settings.dir/src/settings/settings_file.cpp.o" "gcc" "CMakeFiles/kcfg_settings.dir/src/settings/settings_file.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/CMakeFiles/kcfg_form.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
