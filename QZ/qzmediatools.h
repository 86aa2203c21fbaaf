// The format band's "screenshot" and "record sound" tools: both put what they make into the question
// or the answer editor of the card being edited.
#pragma once

class Fl_Widget;

void cbScreenshot(Fl_Widget *w, void *data);
void cbRecordSound(Fl_Widget *w, void *data);
// Installs both under their command names; called once by the start-up.
void setupmediatools();
