// Drives the modal menu loop from a test: the steps are scheduled as timeouts before the menu opens
// and each sends one synthetic event (or looks at the open menus) while the loop waits.
#pragma once

#include "widgets/menu/MenuPulldown.h"
#include "widgets/menu/MenuWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

class MenuDriver
{
  public:
    using Step = std::function<void()>;

    // Runs the steps one by one, 20 ms apart, starting once the menu is up. Should the menu still
    // run after the last step, Escape is sent until it closes, so a failing test cannot hang.
    void schedule(std::vector<Step> s)
    {
        Fl::remove_timeout(tick, this); // a menu closed by its last step leaves a tick behind
        steps = std::move(s);
        next = 0;
        tries = 0;
        Fl::add_timeout(0.05, tick, this);
    }
    ~MenuDriver() { Fl::remove_timeout(tick, this); }
    MenuDriver() = default;
    MenuDriver(const MenuDriver &) = delete;
    MenuDriver &operator=(const MenuDriver &) = delete;

    // Sends a key to whatever has the grab (the running menu), else to the window.
    static void key(int keysym, int state = 0, const char *text = "")
    {
        static char buf[8];
        std::strncpy(buf, text, sizeof buf - 1);
        Fl::e_keysym = keysym;
        Fl::e_state = state;
        Fl::e_text = buf;
        Fl::e_length = int(std::strlen(buf));
        Fl::handle(FL_KEYBOARD, Fl::grab() ? Fl::grab() : Fl::first_window());
        Fl::e_state = 0;
    }

    // A step that holds the next ones back until cond holds (the menu loop may show a submenu some
    // ticks after the key that opened it), for at most about five seconds.
    static Step waitfor(std::function<bool()> cond)
    {
        return [cond] {
            if (!cond()) again() = true;
        };
    }

    // A step that waits until n menu windows are shown (a submenu beside its parent).
    static Step levelsshown(size_t n)
    {
        return waitfor([n] { return shownmenus().size() >= n; });
    }

    // A step that sends one key.
    static Step press(int keysym)
    {
        return [keysym] { key(keysym); };
    }

    // Shows a test window and waits until it is up. The real pointer is first moved to the far
    // corner of the screen, so no real crossing or motion event can move a highlight while the
    // test steers the menus with synthetic events.
    static void showwindow(Fl_Window *w)
    {
        fl_open_display();
        Window root = RootWindow(fl_display, fl_screen);
        XWarpPointer(fl_display, None, root, 0, 0, 0, 0, Fl::w() - 1, Fl::h() - 1);
        XSync(fl_display, False);
        w->position(20, 40);
        w->show();
        while (!w->shown())
            Fl::wait(0.01);
        Fl::wait(0.05);
    }

    // Sends a mouse event at a screen point.
    static void mouse(int event, int xroot, int yroot, Fl_Window *win = nullptr)
    {
        if (!win) win = Fl::grab() ? Fl::grab() : Fl::first_window();
        Fl::e_x_root = xroot;
        Fl::e_y_root = yroot;
        Fl::e_x = xroot - win->x();
        Fl::e_y = yroot - win->y();
        Fl::e_state = event == FL_PUSH || event == FL_DRAG ? FL_BUTTON1 : 0;
        Fl::e_keysym = FL_Button + 1;
        Fl::e_is_click = event == FL_RELEASE ? 1 : 0;
        Fl::handle(event, win);
        Fl::e_state = 0;
    }

    // Steps that send the keys (keysym, modifier state) one by one; space brings its text along.
    static std::vector<Step> presses(const std::vector<std::pair<int, int>> &keys)
    {
        std::vector<Step> out;
        for (auto [sym, state] : keys)
            out.push_back([sym = sym, state = state] { key(sym, state, sym == ' ' ? " " : ""); });
        return out;
    }

    // A step that moves the highlight of the innermost open menu down to the entry labelled want;
    // it waits for a menu to open first (on a slow machine the menu can come later than the first
    // tick, and the steps after it would go to the window instead).
    static Step downto(const std::string &want)
    {
        return [want] {
            if (shownmenus().empty()) {
                again() = true;
                return;
            }
            for (int i = 0; i < 40; ++i) {
                auto open = shownmenus();
                if (open.empty()) return;
                menuwindow *m = open.back();
                const Fl_Menu_Item *it = m->selected >= 0 ? m->item(m->selected) : nullptr;
                if (it && it->label() && want == it->label()) return;
                key(FL_Down);
            }
        };
    }

    // The menu windows that are shown now, top level first (a bar's hidden window is not shown).
    static std::vector<menuwindow *> shownmenus()
    {
        std::vector<menuwindow *> out;
        for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
            if (auto *m = dynamic_cast<menuwindow *>(w)) out.insert(out.begin(), m);
        return out;
    }

    // Opens the menu of a window's bar with Alt and its letter, as a shortcut sent to the window,
    // and picks the entry with this label.
    static void pickwithalt(Fl_Window *win, char letter, const char *label)
    {
        MenuDriver driver;
        driver.schedule({downto(label), press(FL_Enter)});
        static char text[2];
        text[0] = letter;
        Fl::e_keysym = letter;
        Fl::e_state = FL_ALT;
        Fl::e_text = text;
        Fl::e_length = 1;
        Fl::handle(FL_SHORTCUT, win);
        Fl::e_state = 0;
        Fl::check();
    }

  private:
    static void tick(void *p)
    {
        auto *d = static_cast<MenuDriver *>(p);
        if (d->next < d->steps.size()) {
            again() = false;
            d->steps[d->next]();
            if (!again() || ++d->tries > 250) {
                d->next++;
                d->tries = 0;
            }
        } else if (menusessionrunning())
            key(FL_Escape);
        else
            return;
        Fl::add_timeout(0.02, tick, p);
    }

    // Set by a waitfor step whose condition does not hold yet: it runs again at the next tick.
    static bool &again()
    {
        static bool flag = false;
        return flag;
    }

    std::vector<Step> steps;
    size_t next = 0;
    int tries = 0;
};
