file(REMOVE_RECURSE
  "libkcfg_form.a"
)
