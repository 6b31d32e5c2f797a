# Empty compiler generated dependencies file for kcfg_editor.
# This may be replaced when dependencies are built.
