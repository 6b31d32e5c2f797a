# Empty compiler generated dependencies file for kcfg_console.
# This may be replaced when dependencies are built.
