// The screen classes the game adds to the GUI's own, declared in their fixed order.
#pragma once

struct class_record;

struct ScreenClassEntry {
    const char* name;
    const char* parent;
    // The class's own declaration routine; none: a plain class of that name and parent, without
    // behaviour of its own, stands in for it.
    class_record* (*declare)();
};

constexpr int SCREEN_CLASS_COUNT = 30;
extern const ScreenClassEntry screen_classes[SCREEN_CLASS_COUNT];

// Declares the thirty classes in table order; each parent must be declared already.
void screen_classes_declare();
