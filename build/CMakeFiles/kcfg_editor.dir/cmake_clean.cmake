file(REMOVE_RECURSE
  "CMakeFiles/kcfg_editor.dir/src/editor/navigation.cpp.o"
  "CMakeFiles/kcfg_editor.dir/src/editor/navigation.cpp.o.d"
  "CMakeFiles/kcfg_editor.dir/src/editor/page_display.cpp.o"
  "CMakeFiles/kcfg_editor.dir/src/editor/page_display.cpp.o.d"
  "libkcfg_editor.a"
  "libkcfg_editor.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kcfg_editor.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
