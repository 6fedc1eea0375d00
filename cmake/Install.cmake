# `make install` (CMake install, /usr/local unless CMAKE_INSTALL_PREFIX says
# otherwise) and `make package` (a .deb through CPack): the three programs
# and their manual pages, the desktop entry with its AppStream metadata, the
# icon in the hicolor sizes the artwork generator draws, zorelctl's bash
# completion, the user manual, and the copyright file and changelog that
# Debian asks of every package (packaging/).
include(GNUInstallDirs)
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS zorelcontrol zorelctl zorel-virtual-pedal RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/zorelcontrol.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/org.zorelcontrol.zorelcontrol.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/resources/generated/icons/hicolor/${size}x${size}/apps/zorelcontrol.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/resources/generated/Dravix_KWTN_ZL_OM1.pdf
              ${packaging_dir}/copyright ${packaging_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorelcontrol)
install(FILES ${packaging_dir}/man/zorelctl.1.gz ${packaging_dir}/man/zorelcontrol.1.gz
              ${packaging_dir}/man/zorel-virtual-pedal.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# bash-completion finds it by the command's name, on first use.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zorelctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME zorelctl)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorelcontrol)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${ZOREL_MAINTAINER_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and librarian for the Dravix Movrant Zorel pedal")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Connects to the pedal over MIDI SysEx, shows every parameter of the current\n"
       "preset on a control surface and sends each edit at once, keeps a local\n"
       "library of presets and IRs, saves and loads preset files, backs up and\n"
       "restores the pedal, imports WAV files as user IRs and updates the firmware.\n"
       "Includes the command-line tool zorelctl and a virtual pedal for trying it\n"
       "without the hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZOREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZOREL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The Debian runtime packages of the libraries the programs link, found by
# dpkg-shlibdeps; fonts and the virtual pedal's JACK server are extras.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, jackd2")
include(CPack)
