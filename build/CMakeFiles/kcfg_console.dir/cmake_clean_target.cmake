file(REMOVE_RECURSE
  "libkcfg_console.a"
)
