file(REMOVE_RECURSE
  "CMakeFiles/kcfg_form.dir/src/form/form.cpp.o"
  "CMakeFiles/kcfg_form.dir/src/form/form.cpp.o.d"
  "libkcfg_form.a"
  "libkcfg_form.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kcfg_form.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
