/*
 * Turns screen layers and their changes into short English phrases to be spoken or shown. SayName
 * gives the name that SayOpened and SayClosed start from; SayOpened then adds what the layer
 * holds, chosen by its kind, mostly through a Sentences collector that tidies blanks and full
 * stops. SayHighlight, SayField and SayLines tell changes inside an open layer, the last two by
 * comparing old text with new. Nothing is kept between calls, so the caller supplies both states.
 */
#include "machine/facing_sayings.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace zef {

namespace {

// SayName falls back on this when a layer has no title, and uses it whatever the title for the
// desktop, the calculator and the DOS prompt.
std::string KindName(FacingKind kind) {
  switch (kind) {
    case FacingKind::Desktop: return "Desktop";
    case FacingKind::Menu: return "Menu";
    case FacingKind::MessageBox: return "Message";
    case FacingKind::RunDialog: return "Entry dialog";
    case FacingKind::ZdiWindow: return "Window";
    case FacingKind::Options: return "Options";
    case FacingKind::PrinterSetup: return "Printer setup";
    case FacingKind::Calculator: return "Calculator";
    case FacingKind::DosPrompt: return "DOS prompt";
    case FacingKind::ScreenSaver: return "Screen saver";
    case FacingKind::FatalError: return "Fatal error";
  }
  return "Screen";
}

// Cuts blanks only, not tabs, and returns a view into the caller's text, so the result must not
// outlive that text.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// Runs of blanks said as one, as a text's columns lined up with them are read.
std::string Squeezed(std::string_view text) {
  std::string out;
  // Trimming first means the text starts with a non-blank, so `out` already holds a character
  // whenever back() is asked for.
  for (const char c : Trimmed(text))
    if (c != ' ' || out.back() != ' ') out += c;
  return out;
}

// The colon counts too, which lets "Name:" run straight into the field's text.
bool EndsASentence(std::string_view text) {
  return !text.empty() && std::string_view(".!?:").find(text.back()) != std::string_view::npos;
}

// Sentences one after another, each given its full stop unless it has one of its own.
class Sentences {
 public:
  Sentences& Add(std::string_view text) {
    const std::string part = Squeezed(text);
    if (part.empty()) return *this;
    if (!text_.empty()) text_ += ' ';
    text_ += part;
    if (!EndsASentence(part)) text_ += '.';
    return *this;
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Lines that run on, as a text wrapped to a window's width does: joined by blanks.
std::string RunOn(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    const std::string part = Squeezed(line);
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// With `live_only` the disabled controls are left out; without it they stay and SayInList marks
// them.
std::string ListOf(const std::vector<FacingControl>& controls, bool live_only) {
  std::string text;
  for (const FacingControl& control : controls) {
    if (live_only && !control.enabled) continue;
    if (!text.empty()) text += ", ";
    text += SayInList(control);
  }
  return text;
}

std::string CharacterSaid(char c) { return c == ' ' ? std::string("space") : std::string(1, c); }

}  // namespace

std::string SayName(const FacingLayer& layer) {
  const std::string title(Trimmed(layer.title));
  switch (layer.kind) {
    case FacingKind::Menu: return title.empty() ? "Menu" : title + " menu";
    case FacingKind::RunDialog: {
      // The view points into `title`, which lives until the return. "Run..." loses its dots and
      // becomes "Run dialog"; a title of dots alone falls back to "Entry dialog".
      std::string_view name = title;
      while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
      return name.empty() ? KindName(layer.kind) : std::string(name) + " dialog";
    }
    case FacingKind::Options: return title.empty() ? "Options" : "Options, " + title + " page";
    case FacingKind::ScreenSaver: return title.empty() ? "Screen saver" : "Screen saver " + title;
    case FacingKind::Desktop:
    case FacingKind::Calculator:
    case FacingKind::DosPrompt: return KindName(layer.kind);
    default: return title.empty() ? KindName(layer.kind) : title;
  }
}

std::string SayInList(const FacingControl& control) {
  return control.enabled ? control.name : control.name + " (unavailable)";
}

std::string SayOpened(const FacingLayer& layer) {
  Sentences said;
  said.Add(SayName(layer));
  switch (layer.kind) {
    case FacingKind::Desktop: said.Add(ListOf(layer.controls, false)); break;
    case FacingKind::Menu: {
      const std::string live = ListOf(layer.controls, true);
      said.Add(live.empty() ? "Nothing available" : live);
      break;
    }
    case FacingKind::MessageBox:
      said.Add(RunOn(layer.lines));
      said.Add(ListOf(layer.controls, false));
      break;
    case FacingKind::RunDialog: said.Add("Name:"); break;
    case FacingKind::ZdiWindow: said.Add(RunOn(layer.lines)); break;
    case FacingKind::Options:
    case FacingKind::FatalError:
      for (const std::string& line : layer.lines) said.Add(line);
      break;
    case FacingKind::PrinterSetup:
      for (const std::string& line : layer.lines) said.Add(line);
      said.Add(SayHighlight(layer, layer.highlighted));
      break;
    case FacingKind::Calculator: said.Add(layer.field.value_or("")); break;
    case FacingKind::DosPrompt: {
      // Searched from the end, since the rows below the prompt may be blank.
      const auto last = std::find_if(layer.lines.rbegin(), layer.lines.rend(),
                                     [](const std::string& line) { return !Trimmed(line).empty(); });
      // The prompt is said as it stands, with no full stop of its own.
      return last == layer.lines.rend() ? said.Take() : said.Take() + " " + std::string(Trimmed(*last));
    }
    case FacingKind::ScreenSaver: return SayName(layer) + " running.";
  }
  // With the title "Run..." and the field "A.EXE" the whole reads "Run dialog. Name: A.EXE."
  if (layer.field && !layer.field->empty() && layer.kind == FacingKind::RunDialog) said.Add(*layer.field);
  return said.Take();
}

std::string SayClosed(const FacingLayer& layer) { return SayName(layer) + " closed."; }

std::string SayHighlight(const FacingLayer& layer, int index) {
  if (index < 0 || static_cast<size_t>(index) >= layer.controls.size()) return "";
  const FacingControl& control = layer.controls[static_cast<size_t>(index)];
  // Tested before the role, so a disabled choice is said as unavailable, not as chosen.
  if (!control.enabled) return control.name + ", unavailable";
  if (control.role == FacingControl::Role::Choice) return control.name + ", chosen";
  return control.name;
}

std::string SayField(FacingKind kind, const std::string& before, const std::string& now) {
  // A calculator going from 1 to 12 says "12"; in a typed field the same change says just "2".
  if (kind != FacingKind::Calculator) {
    if (now.size() == before.size() + 1 && now.starts_with(before)) return CharacterSaid(now.back());
    if (before.size() == now.size() + 1 && before.starts_with(now)) return CharacterSaid(before.back()) + " deleted";
  }
  return now.empty() ? "blank" : now;
}

std::string SayLines(const std::vector<std::string>& before, const std::vector<std::string>& now) {
  std::vector<std::string> fresh;
  bool matched = false;
  // The old lines, `shift` of them gone off the top, are found again at the top of the new: all
  // but the last one unchanged, the last one the same or grown.
  for (size_t shift = 0; shift < before.size() && !matched; ++shift) {
    const size_t kept = before.size() - shift;
    if (kept > now.size()) continue;
    // The last old line is left out here because it may have grown. Old A, B, C> against new B,
    // C>DIR, X fails at shift 0 and matches at shift 1, which says "DIR X".
    if (!std::equal(before.begin() + static_cast<std::ptrdiff_t>(shift), before.end() - 1, now.begin())) continue;
    const std::string& last = before.back();
    if (!now[kept - 1].starts_with(last)) continue;
    matched = true;
    // Empty when the last line did not change; RunOn then drops it.
    fresh.push_back(now[kept - 1].substr(last.size()));
    fresh.insert(fresh.end(), now.begin() + static_cast<std::ptrdiff_t>(kept), now.end());
  }
  // No overlap was found, so lines are compared place by place and those that differ or were added
  // are said.
  if (!matched)
    for (size_t i = 0; i < now.size(); ++i)
      if (i >= before.size() || now[i] != before[i]) fresh.push_back(now[i]);
  return RunOn(fresh);
}

}  // namespace zef
