# The application's identity as CMake variables, read from commun/identite.hpp, the one
# place that defines it; CMake configures again when that header changes.
#
#   VELKOR_ID            identifiant_paquet (desktop entry, icon and metadata names)
#   VELKOR_NOM           nom_produit
#   VELKOR_VERSION       version
#   VELKOR_DATE_VERSION  date_version
#   VELKOR_EDITEUR       editeur
#   VELKOR_EXECUTABLE    nom_executable

set(_velkor_identite "${PROJECT_SOURCE_DIR}/commun/identite.hpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_velkor_identite}")
file(READ "${_velkor_identite}" _velkor_texte_identite)

function(_velkor_lire_identite constante variable)
  if(NOT _velkor_texte_identite MATCHES
     "inline constexpr std::string_view ${constante} =[ \t\r\n]*\"([^\"]*)\"")
    message(FATAL_ERROR "commun/identite.hpp ne définit pas ${constante}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

_velkor_lire_identite(identifiant_paquet VELKOR_ID)
_velkor_lire_identite(nom_produit VELKOR_NOM)
_velkor_lire_identite(version VELKOR_VERSION)
_velkor_lire_identite(date_version VELKOR_DATE_VERSION)
_velkor_lire_identite(editeur VELKOR_EDITEUR)
_velkor_lire_identite(nom_executable VELKOR_EXECUTABLE)
