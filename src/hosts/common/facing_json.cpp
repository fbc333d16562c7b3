/*
 * Builds the JSON by appending to one string, with no intermediate tree. FacingJson writes the
 * layers and then the changes; AppendLayer writes one layer with its lines and controls, and
 * commas go before every element but the first. Machine texts pass through AppendText, which
 * converts and escapes them, while the fixed keys and enum names are written as they are.
 */
#include "hosts/common/facing_json.h"

#include <cstdio>

#include "util/cp437.h"

namespace zef {

namespace {

// A JSON string of code page 437 text.
void AppendText(std::string& out, std::string_view cp437) {
  out += '"';
  // Converted first and escaped second, so the tests below see UTF-8 bytes. Those of a character
  // beyond ASCII are 0x80 or more and pass through unchanged.
  for (const char c : Cp437ToUtf8(cp437)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

// Escapes nothing, so key and name must hold no quote, backslash or control character; the callers
// pass literals and the names from the functions below.
void AppendName(std::string& out, std::string_view key, std::string_view name) {
  out += '"';
  out += key;
  out += "\":\"";
  out += name;
  out += '"';
}

void AppendBox(std::string& out, const FacingBox& box) {
  if (box.Empty()) {
    out += "null";
    return;
  }
  out += '[' + std::to_string(box.x1) + ',' + std::to_string(box.y1) + ',' + std::to_string(box.x2) + ',' +
         std::to_string(box.y2) + ']';
}

void AppendLayer(std::string& out, const FacingLayer& layer) {
  out += '{';
  AppendName(out, "kind", FacingKindName(layer.kind));
  out += ",\"title\":";
  AppendText(out, layer.title);
  out += ",\"lines\":[";
  for (size_t i = 0; i < layer.lines.size(); ++i) {
    if (i > 0) out += ',';
    AppendText(out, layer.lines[i]);
  }
  out += "],\"controls\":[";
  for (size_t i = 0; i < layer.controls.size(); ++i) {
    const FacingControl& control = layer.controls[i];
    if (i > 0) out += ',';
    out += '{';
    AppendName(out, "role", FacingRoleName(control.role));
    out += ",\"name\":";
    AppendText(out, control.name);
    out += control.enabled ? ",\"enabled\":true,\"box\":" : ",\"enabled\":false,\"box\":";
    AppendBox(out, control.box);
    out += '}';
  }
  out += "],\"highlighted\":" + std::to_string(layer.highlighted) + ",\"field\":";
  // A field that is there but empty is written as an empty string, which keeps it apart from null,
  // no field at all.
  if (layer.field) AppendText(out, *layer.field);
  else out += "null";
  out += '}';
}

}  // namespace

// These names are part of the JSON format, so a reader that matches on one must change with it.
// The return after the switch serves a value outside the enumeration.
std::string_view FacingKindName(FacingKind kind) {
  switch (kind) {
    case FacingKind::Desktop: return "desktop";
    case FacingKind::Menu: return "menu";
    case FacingKind::MessageBox: return "messageBox";
    case FacingKind::RunDialog: return "runDialog";
    case FacingKind::ZdiWindow: return "zdiWindow";
    case FacingKind::Options: return "options";
    case FacingKind::PrinterSetup: return "printerSetup";
    case FacingKind::Calculator: return "calculator";
    case FacingKind::DosPrompt: return "dosPrompt";
    case FacingKind::ScreenSaver: return "screenSaver";
    case FacingKind::FatalError: return "fatalError";
  }
  return "unknown";
}

std::string_view FacingRoleName(FacingControl::Role role) {
  switch (role) {
    case FacingControl::Role::Title: return "title";
    case FacingControl::Role::Item: return "item";
    case FacingControl::Role::Button: return "button";
    case FacingControl::Role::Key: return "key";
    case FacingControl::Role::Choice: return "choice";
    case FacingControl::Role::Icon: return "icon";
  }
  return "unknown";
}

std::string_view FacingChangeName(FacingChange::What what) {
  switch (what) {
    case FacingChange::What::Opened: return "opened";
    case FacingChange::What::Closed: return "closed";
    case FacingChange::What::HighlightMoved: return "highlightMoved";
    case FacingChange::What::TextChanged: return "textChanged";
  }
  return "unknown";
}

std::string FacingJson(const std::vector<FacingLayer>& layers, const std::vector<FacingChange>& said) {
  std::string out = "{\"layers\":[";
  for (size_t i = 0; i < layers.size(); ++i) {
    if (i > 0) out += ',';
    AppendLayer(out, layers[i]);
  }
  out += "],\"said\":[";
  for (size_t i = 0; i < said.size(); ++i) {
    if (i > 0) out += ',';
    out += '{';
    AppendName(out, "what", FacingChangeName(said[i].what));
    out += ',';
    AppendName(out, "kind", FacingKindName(said[i].kind));
    out += ",\"sentence\":";
    AppendText(out, said[i].sentence);
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace zef
