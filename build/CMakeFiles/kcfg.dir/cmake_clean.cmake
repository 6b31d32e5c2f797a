file(REMOVE_RECURSE
  "CMakeFiles/kcfg.dir/src/app/main.cpp.o"
  "CMakeFiles/kcfg.dir/src/app/main.cpp.o.d"
  "kcfg"
  "kcfg.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kcfg.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
