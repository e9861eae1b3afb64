// Tells the platform, before anything is made, which names the evaluation will search for.
#pragma once

// Names every dependent of every target to the platform's read-ahead, in list order.
void foresee_dependents();
