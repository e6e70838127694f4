# Manual pages are installed compressed with gzip -9n (no file name, no time
# stamp: the same bytes from every build), as Debian's policy has them.
find_program(KAL_GZIP gzip REQUIRED)
function(kal_install_man_page page section)
  get_filename_component(name ${page} NAME)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/man/${name})
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${page} ${plain}
    COMMAND ${KAL_GZIP} -9nf ${plain}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${page} VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${plain}.gz)
  install(FILES ${plain}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
