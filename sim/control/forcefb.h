// Force feedback of the player's joystick.
#pragma once

void forcefb_start();
void forcefb_update();
void forcefb_stop();
