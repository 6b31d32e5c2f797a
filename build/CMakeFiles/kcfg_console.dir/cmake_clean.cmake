file(REMOVE_RECURSE
  "CMakeFiles/kcfg_console.dir/src/console/screen_model.cpp.o"
  "CMakeFiles/kcfg_console.dir/src/console/screen_model.cpp.o.d"
  "libkcfg_console.a"
  "libkcfg_console.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kcfg_console.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
