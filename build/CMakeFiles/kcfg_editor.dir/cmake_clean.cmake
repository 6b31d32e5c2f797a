file(REMOVE_RECURSE
  "CMakeFiles/kcfg_editor.dir/src/editor/editor.cpp.o"
  "CMakeFiles/kcfg_editor.dir/src/editor/editor.cpp.o.d"
  "libkcfg_editor.a"
  "libkcfg_editor.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kcfg_editor.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
