file(REMOVE_RECURSE
  "libkcfg_settings.a"
)
