#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDP: "prPersonasPerfiles", a person's stored profiles with their kind and
// the user who made them (narrowed by PERSONAS_PERFILES.PER_ID);
// "prPersonaPerfil", the attributes of a kind for a person with the amounts
// of a stored profile (PERSONA_PERFIL_ID -1: none) and the person's profile
// in force beside every row. Neither writes: a profile is stored through
// rdmMDP 23.
QList<std::shared_ptr<const ProviderDecl>> PersonProfileProviders();
// rdmMDO: "prPerPerfiles" (one kind, with its report and note attribute),
// "prPersonaPerfilView" (one stored profile with its person) and
// "prPersonaPerfilDet" (its rows).
QList<std::shared_ptr<const ProviderDecl>> PersonProfileObjectProviders();
// rdmMDL: "prPerPerfiles" (the kinds, narrowed by PER_PERFILES.PER_TIPO_ID)
// and "prPerPerfilesAtrib" (a kind's attributes).
QList<std::shared_ptr<const ProviderDecl>> PersonProfileLookupProviders();
