# Empty compiler generated dependencies file for kcfg_settings.
# This may be replaced when dependencies are built.
