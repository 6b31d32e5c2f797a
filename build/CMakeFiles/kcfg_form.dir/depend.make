# Empty dependencies file for kcfg_form.
# This may be replaced when dependencies are built.
