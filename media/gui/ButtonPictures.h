// The small pictures of the record, stop and play buttons, drawn in code.
#pragma once

class Fl_RGB_Image;

Fl_RGB_Image *recordpicture();
Fl_RGB_Image *stoppicture();
Fl_RGB_Image *playpicture();
