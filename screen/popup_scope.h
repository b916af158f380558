// A view drawn over the screen, for the lifetime of one object: on entry the
// screen beneath is saved and the view's colours are put in force; on exit
// the colours are put back and the saved screen is restored, however the
// view ends.
#pragma once

// The colours a view draws in: the popup colours (a toggle, so a popup over
// a popup is drawn in the base colours), the help colours, or the colours
// already in force.
enum class PopupColours { Popup, Help, Unchanged };

class PopupScope {
  public:
    explicit PopupScope(PopupColours colours = PopupColours::Popup);
    ~PopupScope();
    PopupScope(const PopupScope&) = delete;
    PopupScope& operator=(const PopupScope&) = delete;

  private:
    PopupColours colours_;
};
