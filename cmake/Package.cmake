# Installation and the Debian package (`make package`): the three programs and their manual
# pages, compressed as Debian keeps them, under the prefix (/usr in the package).
include(GNUInstallDirs)
foreach(program km475 km475-meter km475-report)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

find_program(KM475_GZIP gzip REQUIRED)
set(_km475_man_pages "")
foreach(page km475.1 km475-report.1)
  set(_compressed ${CMAKE_CURRENT_BINARY_DIR}/docs/${page}.gz)
  add_custom_command(OUTPUT ${_compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/docs
                     COMMAND ${KM475_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/docs/${page} > ${_compressed}
                     DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/${page}
                     COMMENT "Compressing the manual page ${page}")
  list(APPEND _km475_man_pages ${_compressed})
endforeach()
add_custom_target(km475_man_pages ALL DEPENDS ${_km475_man_pages})
install(FILES ${_km475_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME km475)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "measure and log a KM475-family serial digital power meter, and read its reports back")
set(CPACK_PACKAGE_DESCRIPTION
    "km475 drives a KM481, KM483 or KM487 power meter on a serial port from an 80x25 text\n\
screen and writes a fixed-layout report; km475-meter simulates such a meter on a\n\
pseudo-terminal; km475-report turns a report into CSV, a summary or a plot.")
set(CPACK_PACKAGE_CONTACT "km475 developers <km475@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Depends from the shared libraries the programs link (dpkg-shlibdeps), plus PLplot's cairo
# driver, which km475-report loads at run time and so no link shows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS plplot-driver-cairo)
include(CPack)
