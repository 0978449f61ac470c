// The catalogues of the program's own texts, built into the program from
// translations/tressalt_*.ts (lrelease at build time).
#pragma once

#include <span>

#include "vcl/translate.h"

// Every compiled catalogue; empty where the build had no lrelease.
std::span<const TCatalogue> Catalogues();
