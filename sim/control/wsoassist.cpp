// WSO assistance: the weapon-systems officer balances the shields, shares power and orders repairs.
#include "sim/control/wsoassist.h"

// The WSO does not balance the shields yet: a hit needs no record.
void wso_note_hit(int32_t) {}
