// The state of the main window's panels across runs that only the panels themselves hold: whether
// the database statistics panel under the tree is expanded and the length of the per-card
// countdown.
#pragma once

// Puts the panels' state into the settings (at quit, before the settings are written).
void storepanelstate();
// Gives the panels the state of the settings (at start-up, once the main window is built); an
// expanded flag that differs from the panel's runs the panel's expand button.
void restorepanelstate();
