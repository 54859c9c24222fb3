# Read by cpack before it packs: the time stamp for libarchive's entries.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_INVENTORY_SOURCE_DATE_EPOCH}")
