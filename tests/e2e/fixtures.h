// Puts a case's fixtures on the host's disk: plain files with their stamps, and the
// fixture programs as "#!/bin/sh" scripts with the run bit.
#pragma once
#include "case_file.h"
#include "sandbox.h"

void install_fixtures(const Case& c, const Sandbox& box);
