file(REMOVE_RECURSE
  "CMakeFiles/kcfg_console.dir/src/console/console.cpp.o"
  "CMakeFiles/kcfg_console.dir/src/console/console.cpp.o.d"
  "CMakeFiles/kcfg_console.dir/src/console/screen_model.cpp.o"
  "CMakeFiles/kcfg_console.dir/src/console/screen_model.cpp.o.d"
  "CMakeFiles/kcfg_console.dir/src/console/scripted_port.cpp.o"
  "CMakeFiles/kcfg_console.dir/src/console/scripted_port.cpp.o.d"
  "libkcfg_console.a"
  "libkcfg_console.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kcfg_console.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
