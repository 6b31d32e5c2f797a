file(REMOVE_RECURSE
  "CMakeFiles/kcfg_settings.dir/src/settings/bytes.cpp.o"
  "CMakeFiles/kcfg_settings.dir/src/settings/bytes.cpp.o.d"
  "CMakeFiles/kcfg_settings.dir/src/settings/file_io.cpp.o"
  "CMakeFiles/kcfg_settings.dir/src/settings/file_io.cpp.o.d"
  "CMakeFiles/kcfg_settings.dir/src/settings/option_writer.cpp.o"
  "CMakeFiles/kcfg_settings.dir/src/settings/option_writer.cpp.o.d"
  "CMakeFiles/kcfg_settings.dir/src/settings/options.cpp.o"
  "CMakeFiles/kcfg_settings.dir/src/settings/options.cpp.o.d"
  "CMakeFiles/kcfg_settings.dir/src/settings/settings_file.cpp.o"
  "CMakeFiles/kcfg_settings.dir/src/settings/settings_file.cpp.o.d"
  "libkcfg_settings.a"
  "libkcfg_settings.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kcfg_settings.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
