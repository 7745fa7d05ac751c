#pragma once
// Every refusal text of the sharing server, in one table: the session checks, sign-in,
// invitations, throttling, changes, publication and pull. The routes and commands answer
// with these constants, and the tests compare against the same constants. Collaborators
// read them as they are: they are the server's part of the application's French texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace velkor::wifi::messages {

// --- Session checks -----------------------------------------------------------------------

inline constexpr std::string_view jeton_manquant = "Jeton de session manquant.";
inline constexpr std::string_view session_inconnue = "Session inconnue ou expirée.";
inline constexpr std::string_view session_revoquee = "Session révoquée par le Propriétaire.";
inline constexpr std::string_view session_duree_atteinte =
    "Session expirée (durée maximale de 24 heures atteinte).";
inline constexpr std::string_view session_inactive =
    "Session expirée après 5 minutes d'inactivité.";
inline constexpr std::string_view compte_session_introuvable = "Compte collaborateur introuvable.";
// Also the salt's answer for an inactive account.
inline constexpr std::string_view compte_revoque = "Ce compte a été révoqué par le Propriétaire.";

// --- Salt and sign-in ---------------------------------------------------------------------

inline constexpr std::string_view identifiant_collaborateur_introuvable =
    "Identifiant collaborateur introuvable sur l'appareil maître.";
inline constexpr std::string_view identifiant_introuvable =
    "Identifiant introuvable sur l'appareil maître.";
inline constexpr std::string_view identifiant_trop_long = "Identifiant trop long.";
inline constexpr std::string_view compte_collaborateur_revoque =
    "Ce compte collaborateur a été révoqué par le Propriétaire.";
inline constexpr std::string_view pin_incorrect = "Code PIN incorrect.";
inline constexpr std::string_view mot_de_passe_incorrect = "Mot de passe incorrect.";
inline constexpr std::string_view premier_acces_incomplet =
    "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et "
    "votre nouveau PIN à 6 chiffres.";
inline constexpr std::string_view jeton_impossible = "Génération du jeton de session impossible.";

// --- Invitations (joining a team) ---------------------------------------------------------

inline constexpr std::string_view code_invitation_introuvable =
    "Code d'invitation introuvable sur l'appareil maître.";
inline constexpr std::string_view invitation_utilisee = "Cette invitation a déjà été utilisée.";
inline constexpr std::string_view invitation_annulee = "Cette invitation a été annulée.";
inline constexpr std::string_view invitation_expiree =
    "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.";
inline constexpr std::string_view compte_invitation_introuvable =
    "Compte collaborateur associé introuvable.";
inline constexpr std::string_view compte_invitation_revoque =
    "Ce compte collaborateur a été révoqué.";

// --- Throttling ---------------------------------------------------------------------------

// "Trop de tentatives. Réessayez dans <secondes> secondes."
inline std::string trop_de_tentatives(std::int64_t secondes) {
    return "Trop de tentatives. Réessayez dans " + std::to_string(secondes) + " secondes.";
}

// --- Changes from collaborators -----------------------------------------------------------

inline constexpr std::string_view lecture_seule =
    "Rôle Lecteur : accès strictement en lecture seule.";
inline constexpr std::string_view suppression_reservee =
    "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.";
inline constexpr std::string_view mutation_incomplete =
    "Paramètres de mutation incomplets (table/op_uuid).";
inline constexpr std::string_view type_mutation_inconnu = "Type de mutation inconnu.";
inline constexpr std::string_view enregistrement_manquant = "Enregistrement manquant.";
inline constexpr std::string_view identifiant_enregistrement_manquant =
    "Identifiant d'enregistrement manquant.";
inline constexpr std::string_view identifiant_suppression_manquant =
    "Identifiant à supprimer manquant.";
inline constexpr std::string_view table_inconnue = "Table inconnue sur l'appareil maître.";
inline constexpr std::string_view table_invalide =
    "Table de données invalide sur l'appareil maître.";
// A base version that is not a whole number from 0 to 9007199254740991, in any JSON form.
inline constexpr std::string_view version_invalide =
    "Version de base invalide : un nombre entier de 0 à 9007199254740991 est attendu.";
// The record cannot be raised to a next version that every device can still count.
inline constexpr std::string_view version_epuisee =
    "Modification refusée : le numéro de version de cette fiche a atteint sa limite "
    "(9007199254740991).";
inline constexpr std::string_view nombre_hors_limites =
    "Fiche refusée : un nombre est trop grand pour être enregistré.";
inline constexpr std::string_view fiche_trop_profonde =
    "Fiche refusée : elle est trop imbriquée pour être enregistrée.";
inline constexpr std::string_view conflit_version =
    "Conflit de version : cette fiche a été modifiée ailleurs.";

// --- Publication and pull (host commands) -------------------------------------------------

// Followed by what is wrong and where, e.g. "erreur de syntaxe (position 12)".
inline constexpr std::string_view snapshot_invalide = "Snapshot JSON invalide : ";
inline constexpr std::string_view snapshot_nombre_hors_limites = "nombre hors limites";
inline constexpr std::string_view lot_illisible =
    "Changements en attente illisibles : un nombre est hors limites. Rien n'a été retiré de la "
    "file.";

// --- Routing ------------------------------------------------------------------------------

inline constexpr std::string_view route_inconnue = "Route inconnue.";
// A request body declared past the 4 MiB the server reads (HTTP 413), on every API route.
inline constexpr std::string_view corps_trop_volumineux =
    "Modification trop volumineuse : 4 Mo au plus par envoi.";

} // namespace velkor::wifi::messages
