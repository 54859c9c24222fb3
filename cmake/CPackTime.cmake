# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE). CPack gives each
# entry, and the gzip header, the time in SOURCE_DATE_EPOCH of its own
# environment; a ZIP's entry times are local ones, so UTC's.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_INVENTORY_SOURCE_DATE_EPOCH}")
set(ENV{TZ} UTC)
