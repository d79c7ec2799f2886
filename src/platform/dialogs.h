#pragma once

#include <optional>
#include <string>

namespace vela {

enum class BoxIcon { None, Information, Exclamation, Critical, Question };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// Message boxes and the input box. Texts are single-byte (Windows-1252) as
// the logic holds them; a box without a title carries the application title.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Closing a box without a button answers Cancel (OK/Cancel), No (Yes/No) or Ok.
  virtual BoxAnswer messageBox(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) = 0;
  // The entered text; Cancel gives nothing.
  virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
};

}  // namespace vela
