# cmake -DSOURCE=… -DTARGET=… -P CopyIfMissing.cmake: copies only when the
# target does not exist yet.
if(NOT EXISTS "${TARGET}")
  configure_file("${SOURCE}" "${TARGET}" COPYONLY)
endif()
