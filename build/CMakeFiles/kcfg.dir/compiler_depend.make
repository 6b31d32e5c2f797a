# Empty compiler generated dependencies file for kcfg.
# This may be replaced when dependencies are built.
