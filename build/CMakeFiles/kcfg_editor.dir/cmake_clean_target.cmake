file(REMOVE_RECURSE
  "libkcfg_editor.a"
)
