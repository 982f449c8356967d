// The groups of mission panels: DeepGrp and BeltGrp (the situation panels) and moon_grp (the moon
// map) pass the mission commands of the scripts on to their member that is on.
#pragma once

struct class_record;

extern class_record* deep_grp_class;
extern class_record* belt_grp_class;
extern class_record* moon_grp_class;

// DeepGrp and BeltGrp also enable every member when the screen is left, so that each entry starts
// from enabled panels.
class_record* deepgrp_declare_class();
class_record* beltgrp_declare_class();
class_record* moon_grp_declare_class();
