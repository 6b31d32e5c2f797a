CMakeFiles/kcfg_editor.dir/src/editor/editor.cpp.o: \
 /work/main/src/editor/editor.cpp /usr/include/stdc-predef.h
