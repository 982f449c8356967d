// The screen classes the game adds to the GUI's own, declared in their fixed order.
#pragma once

struct class_record;

struct ScreenClassEntry {
    const char* name;
    const char* parent;
    // The class's own declaration routine.
    class_record* (*declare)();
};

constexpr int SCREEN_CLASS_COUNT = 30;
extern const ScreenClassEntry screen_classes[SCREEN_CLASS_COUNT];

// Declares the thirty classes in table order (each parent is declared already); a class that cannot
// be declared stops the program.
void screen_classes_declare();
