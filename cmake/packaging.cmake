# What the packages hold and where, and the CPack settings that make them:
#   Windows: ORVANDIS-<version>-win64.zip
#   Linux:   ORVANDIS-<version>-linux-x86_64.tar.gz and orvandis_<version>_<arch>.deb
#
# Install components:
#   programmi  the programs and scripts; install rules without a component of their own land here
#   cartella   the documents and the example beside the programs: the archives' and the install
#              folder's layout, where the package folder is also the working folder
#   debian     the Debian layout around /usr/lib/orvandis: the command on PATH, the manual page,
#              the documents; installed only into the .deb (paths relative to that folder)

set(ORV_DEB_PROGRAM_DIR /usr/lib/orvandis)

# The bundled example model: the package folder is a working folder too.
if(EXISTS ${ORV_EXAMPLE_MODEL})
    install(FILES ${ORV_EXAMPLE_MODEL} DESTINATION . RENAME telaio.csv COMPONENT cartella)
endif()
# OPTIONAL: a package folder laid out from a build of the programs alone (the example run) has no
# manual; the packages' own checks require it.
if(ORV_MANUAL_FILE)
    install(FILES ${ORV_MANUAL_FILE} DESTINATION . RENAME Manuale_ORVANDIS.pdf COMPONENT cartella
            OPTIONAL)
endif()
install(FILES ${ORV_README_FILE} DESTINATION . COMPONENT cartella)

if(NOT WIN32)
    # /usr/bin/orvandis points at the program in its own folder, where it finds its companions.
    file(RELATIVE_PATH link_target /usr/bin ${ORV_DEB_PROGRAM_DIR}/orvandis)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/debian)
    file(CREATE_LINK ${link_target} ${CMAKE_BINARY_DIR}/debian/orvandis SYMBOLIC)
    file(RELATIVE_PATH to_usr ${ORV_DEB_PROGRAM_DIR} /usr)
    install(FILES ${CMAKE_BINARY_DIR}/debian/orvandis DESTINATION ${to_usr}/bin
            COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES ${ORV_MAN_PAGE_FILE} DESTINATION ${to_usr}/share/man/man1
            COMPONENT debian EXCLUDE_FROM_ALL)
    set(doc_dir ${to_usr}/share/doc/orvandis)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../docs/copyright DESTINATION ${doc_dir}
            COMPONENT debian EXCLUDE_FROM_ALL)
    if(ORV_MANUAL_FILE)
        install(FILES ${ORV_MANUAL_FILE} DESTINATION ${doc_dir} RENAME Manuale_ORVANDIS.pdf
                COMPONENT debian EXCLUDE_FROM_ALL)
    endif()
    if(EXISTS ${ORV_EXAMPLE_MODEL})
        install(FILES ${ORV_EXAMPLE_MODEL} DESTINATION ${doc_dir}/esempio RENAME telaio.csv
                COMPONENT debian EXCLUDE_FROM_ALL)
    endif()
endif()

set(CPACK_PACKAGE_NAME ORVANDIS)
set(CPACK_PACKAGE_VENDOR "Progetto ORVANDIS")
set(CPACK_PACKAGE_CONTACT "Progetto ORVANDIS <orvandis@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Analisi elastica lineare di telai piani")
set(CPACK_PACKAGE_DESCRIPTION
    "Calcolo di telai piani con il metodo delle rigidezze e aste di Timoshenko,
da un modello scritto con un foglio elettronico (CSV); risultati in testo,
CSV e disegni SVG. Manuale in italiano.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/pacchetti)
set(CPACK_STRIP_FILES ON)
# Each package is one whole, made from the components its layout needs (chosen per generator in
# the file below).
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging_layout.cmake)
set(CPACK_ORV_DEB_PROGRAM_DIR ${ORV_DEB_PROGRAM_DIR})

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ORVANDIS-${PROJECT_VERSION}-win64)
else()
    set(CPACK_GENERATOR TGZ DEB)
    set(CPACK_PACKAGE_FILE_NAME ORVANDIS-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
    set(CPACK_DEBIAN_PACKAGE_NAME orvandis)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION science)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
