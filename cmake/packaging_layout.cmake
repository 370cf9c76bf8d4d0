# Read by cpack once per generator: the components and the install folder of each package.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX ${CPACK_ORV_DEB_PROGRAM_DIR})
    set(CPACK_COMPONENTS_ALL programmi debian)
else()
    # An archive unpacks into one folder named as the archive itself.
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_COMPONENTS_ALL programmi cartella)
endif()
