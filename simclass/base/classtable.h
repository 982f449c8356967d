// The sim classes' declarations in the mission start's order, and the link that hands the flight
// the classes' entry points.
#pragma once

// Declares class i of the flight's class order plainly: its name and parent, no behaviour of its
// own (a class without its own declaration routine yet).
void declare_plain_class(int index);
// Fills the flight's table of the classes' entry points.
void simclass_link_install();
