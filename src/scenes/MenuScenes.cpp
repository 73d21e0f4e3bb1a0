// The title, the machine selection and the about screen.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/Culture.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "machine/Registry.h"
#include "navigation/SampleControl.h"
#include "navigation/SceneControl.h"
#include "presentation/IconPreview.h"
#include "render/Sounds.h"
#include "scenes/Common.h"
#include "scenes/Layout.h"
#include "scenes/Narrator.h"
#include "scenes/SceneParts.h"
#include "scenes/SettingsPanel.h"
#include "scenes/Widgets.h"

namespace slots::scenes {
namespace {

constexpr engine::Color kGold{255, 206, 84, 255};
constexpr engine::Color kWhite{255, 255, 255, 255};
constexpr engine::Color kSoft{220, 214, 240, 255};

ui::ButtonLook GoldButton(float fontSize = 40) {
  ui::ButtonLook l;
  l.fill = {226, 150, 24, 255};
  l.border = {255, 236, 160, 255};
  l.text = {60, 20, 0, 255};
  l.fontSize = fontSize;
  l.radius = 44;
  return l;
}

// Leaves the text colour at ButtonLook's default, where GoldButton sets a dark one to stand out on
// its bright fill.
ui::ButtonLook PlainButton(float fontSize = 30) {
  ui::ButtonLook l;
  l.fill = {70, 50, 120, 255};
  l.border = {200, 180, 255, 200};
  l.fontSize = fontSize;
  l.radius = 30;
  return l;
}

// The target is a pointer to a SceneControl method, so each scene chooses where BACK leads. The
// closure keeps a reference to the control, which has to live as long as the button; both belong
// to the same scene.
engine::Button& AddBack(engine::Scene& s, SceneControl& sc, void (SceneControl::*target)()) {
  auto& b = ui::AddButton(s, "Back", {}, "BACK", PlainButton(26));
  b.label = "Back";
  b.onClick.push_back([&sc, target] { (sc.*target)(); });
  return b;
}

// The title: slides down and fades in when the menu's "Show" trigger fires.
class TitleView : public engine::Component {
 public:
  engine::Animator* anim = nullptr;
  // Works out the slide afresh from the clock on each draw and stores nothing, so a new "Show"
  // trigger replays it without any reset.
  void Render(engine::IRenderBackend& b) const override {
    const engine::Rect r = gameObject().rect;
    float f = 1.0f;
    // A negative trigger time means "Show" has not fired; f then stays 1 and the title is drawn at
    // rest, fully opaque. The cap at 1 holds it there once 0.6 s have passed.
    if (anim && anim->LastTrigger("Show") >= 0)
      f = static_cast<float>(std::min(1.0, (engine::Time::time() - anim->LastTrigger("Show")) / 0.6));
    // Fast at first, then slowing. Halfway, at 0.3 s, f is 0.5 and ease 0.75, so the title sits 20
    // units above its place with an alpha of 191.
    const float ease = 1.0f - (1.0f - f) * (1.0f - f);
    const engine::Rect box{r.x, r.y - 80.0f * (1.0f - ease), r.w, r.h};
    const auto a = static_cast<std::uint8_t>(255.0f * ease);
    b.DrawText("LUCKY", {box.x, box.y, box.w, box.h * 0.42f}, 76, ui::WithAlpha(kSoft, a),
               engine::TextAlign::Center, true);
    // The dark copy goes first so that the gold word covers it and leaves a shadow. Its box starts
    // 8 further right but is 8 narrower, so the centred text moves by only 4, and 6 down.
    b.DrawText("SLOTS", {box.x + 8, box.y + box.h * 0.38f + 6, box.w - 8, box.h * 0.6f}, 150,
               engine::Color{90, 30, 0, a}, engine::TextAlign::Center, true);
    b.DrawText("SLOTS", {box.x, box.y + box.h * 0.38f, box.w, box.h * 0.6f}, 150, ui::WithAlpha(kGold, a),
               engine::TextAlign::Center, true);
  }
  // Frames until the slide has played out.
  [[nodiscard]] double NextFrameIn() const override {
    // The 0.6 has to match the one in Render: a shorter time here would stop asking for frames
    // before the title reached its place.
    const bool sliding =
        anim && anim->LastTrigger("Show") >= 0 && engine::Time::time() - anim->LastTrigger("Show") < 0.6;
    return sliding ? 0.0 : engine::kNoFrame;
  }
};

void AddPreview(engine::Scene& s, const std::string& name, engine::Rect r,
                const std::vector<engine::SpritePtr>& icons, float size, int sortOrder) {
  auto& o = s.CreateObject(name);
  o.rect = r;
  o.sortOrder = sortOrder;
  o.AddComponent<IconPreview>().icons = icons;
  auto& row = o.AddComponent<ui::RowLayout>();
  row.size = size;
  row.gap = 8;
}

// "Three machines": the count in words up to twelve, in digits beyond.
std::string CountOf(std::size_t n, const std::string& noun) {
  // The count itself is the index, so the order matters: entry 0 is "No" and entry 12 is "Twelve".
  static constexpr std::array<std::string_view, 13> kWords{"No",   "One",    "Two",   "Three", "Four",
                                                           "Five", "Six",    "Seven", "Eight", "Nine",
                                                           "Ten",  "Eleven", "Twelve"};
  // 0 gives "No machines", 1 "One machine", 12 "Twelve machines" and 13 "13 machines". The plural
  // only adds an s, so the noun has to be a regular one.
  const std::string count = n < kWords.size() ? std::string(kWords[n]) : std::to_string(n);
  return count + " " + noun + (n == 1 ? "" : "s");
}

// The selection's pages: the objects of each page's cards, the one page shown and its number.
constexpr std::size_t kCardsPerPage = 3;
// Holds plain pointers to objects the scene owns. BuildSelect fills the pages and, where there are
// several, the label before the first Show.
class Pager : public engine::Component {
 public:
  std::vector<std::vector<engine::GameObject*>> pages;
  engine::Text* label = nullptr;  // "1 / 2"; none with a single page
  // Switches the objects of every page, not just the old and the new one, so it also works as the
  // first call, when all cards are still active. A page number past the end wraps round.
  void Show(std::size_t page) {
    page_ = pages.empty() ? 0 : page % pages.size();
    for (std::size_t p = 0; p < pages.size(); ++p)
      for (engine::GameObject* o : pages[p]) o->SetActive(p == page_);
    if (label) label->text = std::to_string(page_ + 1) + " / " + std::to_string(pages.size());
  }
  // One page on (1) or back (-1), round from the last page to the first.
  void Turn(int step) {
    // Without pages the remainders below would divide by zero.
    if (pages.empty()) return;
    const std::size_t n = pages.size();
    // Only the sign of step counts. Adding n before taking 1 off keeps the unsigned number from
    // going below zero: from page 0 of 2, (0 + 2 - 1) % 2 gives page 1.
    Show(step < 0 ? (page_ + n - 1) % n : (page_ + 1) % n);
  }

 private:
  std::size_t page_ = 0;
};

// Copies the names in registry order, so the arrangers can keep them without holding on to the
// registry.
std::vector<std::string> MachineNames(const MachineRegistry& machines) {
  std::vector<std::string> names;
  for (const auto& m : machines.machines()) names.push_back(m.name);
  return names;
}

}  // namespace

// Creates the objects with empty rectangles; the arranger added at the end works out the spots
// from the screen and the machine names. The scene control comes before the buttons because their
// closures refer to it.
void BuildStart(engine::Scene& s, const MachineRegistry& machines) {
  const auto& art = render::ArtFor("menu");
  AddBackground(s, art);
  auto& sc = AddSceneControl(s);
  AddMusic(s, render::MusicClip("Menu"));

  auto& title = s.CreateObject("Title");
  title.sortOrder = 2;
  // One animator serves both components below: TitleView reads from it when "Show" last fired, and
  // SampleControl gets the same one to work with.
  auto& anim = title.AddComponent<engine::Animator>();
  title.AddComponent<TitleView>().anim = &anim;
  title.AddComponent<SampleControl>().gameOverMenuAnimator = &anim;

  const std::size_t count = machines.machines().size();
  ui::AddLabel(s, "Subtitle", {}, 30, kSoft, engine::TextAlign::Center, false,
               CountOf(count, "machine") + " - 25 lines - big jackpots");
  // The jackpot symbols of each machine, in rows that share the room above the play button.
  const float step = count > 0 ? std::min(104.0f, 336.0f / static_cast<float>(count)) : 104.0f;
  // Three machines would get 336 / 3 = 112 each, capped to 104, which makes the icons 88; six get
  // 56 each and icons of 40. The 16 taken off leaves a space between rows.
  for (const auto& m : machines.machines()) {
    // Symbols 1 to 5 are read without a check, so each theme has to supply at least six.
    const auto& sym = render::ArtFor(m.theme).symbols;
    AddPreview(s, m.name + "Preview", {}, {sym[1], sym[2], sym[3], sym[4], sym[5]}, step - 16, 2);
  }

  ui::AddSettings(s, {}, PlainButton(40), kGold, engine::Color{40, 24, 80, 248});
  auto& play = ui::AddButton(s, "Play", {}, "PLAY", GoldButton(52));
  play.label = "Play";
  play.onClick.push_back([&sc] { sc.LoadSelect(); });
  auto& about = ui::AddButton(s, "About", {}, "ABOUT", PlainButton(32));
  about.label = "How to play";
  about.onClick.push_back([&sc] { sc.LoadAbout(); });
  ui::AddNarrator(s, "Lucky Slots, title screen");
  ui::AddLabel(s, "Footer", {}, 24, engine::Color{200, 190, 230, 180}, engine::TextAlign::Center, false,
               "Play for fun - chips have no cash value");
  layout::AddArranger(s, [names = MachineNames(machines)](const layout::Screen& screen) {
    return layout::StartSpots(screen, names);
  });
}

// Builds the account panel first, then the cards grouped into pages, and last the page buttons,
// since these depend on how many pages the cards filled.
void BuildSelect(engine::Scene& s, const MachineRegistry& machines) {
  const auto& art = render::ArtFor("menu");
  AddBackground(s, art);
  auto& sc = AddSceneControl(s);
  AddMusic(s, render::MusicClip("Menu"));
  AddBack(s, sc, &SceneControl::LoadStart);
  ui::AddLabel(s, "Heading", {}, 40, kGold, engine::TextAlign::Center, true, "CHOOSE A MACHINE");

  // The player's account: level ring with its number, and the chips.
  ui::AddPanel(s, "AccountPanel", {}, engine::Color{0, 0, 0, 130}, 26);
  auto& ringObj = s.CreateObject("LevelRing");
  ringObj.sortOrder = 2;
  auto& ring = ringObj.AddComponent<engine::RadialProgress>();
  ring.width = 10;
  auto& level = ui::AddLabel(s, "Level", {}, 44, kWhite, engine::TextAlign::Center, true);
  ui::AddLabel(s, "LevelCaption", {}, 24, kSoft, engine::TextAlign::Center, false, "LEVEL");
  auto& balance = ui::AddLabel(s, "Balance", {}, 36, kGold, engine::TextAlign::Left, true);
  ui::AddLabel(s, "AccountHint", {}, 24, kSoft, engine::TextAlign::Left, false,
               "Your progress is kept between machines");
  // The labels and the ring are created without values; this component is handed pointers to them.
  auto& view = s.CreateObject("AccountView").AddComponent<ui::AccountView>();
  view.balance = &balance;
  view.level = &level;
  view.progress = &ring;
  // The narrator adds the balance to its greeting on its first frame, and leaves it out if the
  // label is still empty then.
  ui::AddNarrator(s, "Choose a machine").balance = &balance;
  AddSaveNotices(s, {20, 246, 680, 130}, kGold);

  // One card per machine, three to a page; with more machines, buttons below turn the pages.
  auto& pager = s.CreateObject("Pager").AddComponent<Pager>();
  const auto& list = machines.machines();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const MachineEntry& m = list[i];
    const auto& theme = render::ArtFor(m.theme);
    ui::ButtonLook look;
    look.fill = ui::WithAlpha(theme.panel, 235);
    look.border = theme.accent;
    look.radius = 30;
    // The button has no caption of its own: title, tagline and "PLAY >" are separate labels. The
    // wording for the whole card is in its label field.
    auto& card = ui::AddButton(s, m.name, {}, "", look, 1);
    card.label = "Play " + m.spoken + ": " + m.tagline;
    // The name is copied into the closure because the handler runs long after this loop has ended.
    card.onClick.push_back([&sc, name = m.name] { sc.LoadMachine(name); });
    const std::string& n = m.name;
    // Collects everything that makes up this card, so that the pager can switch it as one. An
    // object left out of this list would stay visible on the other pages.
    std::vector<engine::GameObject*> objects{&card.gameObject()};
    objects.push_back(
        &ui::AddLabel(s, n + "Title", {}, 48, theme.accent, engine::TextAlign::Left, true, m.title)
             .gameObject());
    objects.push_back(
        &ui::AddLabel(s, n + "Tagline", {}, 26, theme.text, engine::TextAlign::Left, false, m.tagline)
             .gameObject());
    const auto& sym = theme.symbols;
    AddPreview(s, n + "Icons", {}, {sym[1], sym[2], sym[3], sym[4], sym[5], sym[8]}, 96, 2);
    // AddPreview returns nothing, so the row is looked up by the name it was just given; the two
    // names have to stay the same.
    objects.push_back(s.Find(n + "Icons"));
    objects.push_back(
        &ui::AddLabel(s, n + "Go", {}, 28, theme.accent, engine::TextAlign::Right, true, "PLAY >")
             .gameObject());
    // Opens a page at cards 0, 3, 6 and so on, so back() below always has a page to return. Four
    // machines make one page of three and one of a single card.
    if (i % kCardsPerPage == 0) pager.pages.emplace_back();
    auto& page = pager.pages.back();
    page.insert(page.end(), objects.begin(), objects.end());
  }
  // With a single page the pager's label stays null, and Show then skips the page number.
  if (pager.pages.size() > 1) {
    auto& prev = ui::AddButton(s, "PrevPage", {}, "<", PlainButton(28));
    prev.label = "Previous machines";
    prev.onClick.push_back([&pager] { pager.Turn(-1); });
    pager.label = &ui::AddLabel(s, "Page", {}, 26, kSoft, engine::TextAlign::Center, true);
    auto& next = ui::AddButton(s, "NextPage", {}, ">", PlainButton(28));
    next.label = "More machines";
    next.onClick.push_back([&pager] { pager.Turn(1); });
  }
  // Has to come after the cards and the label are in place: it hides all pages but the first and
  // writes the first "1 / 2".
  pager.Show(0);
  layout::AddArranger(s, [names = MachineNames(machines)](const layout::Screen& screen) {
    return layout::SelectSpots(screen, names);
  });
}

void BuildAbout(engine::Scene& s, const MachineRegistry& machines) {
  const auto& art = render::ArtFor("menu");
  AddBackground(s, art);
  auto& sc = AddSceneControl(s);
  AddMusic(s, render::MusicClip("Menu"));
  AddBack(s, sc, &SceneControl::LoadStart);
  ui::AddNarrator(s, "How to play");
  ui::AddLabel(s, "Heading", {}, 40, kGold, engine::TextAlign::Center, true, "HOW TO PLAY");

  ui::AddPanel(s, "RulesPanel", {}, engine::Color{0, 0, 0, 140}, 26);
  // Neighbouring string literals join into one, which is how the long rules span two lines; a
  // comma lost between two rules would merge them.
  const char* kRules[] = {
      "Tap SPIN for one spin. Hold it for 1.5 s to start auto-spin; tap again to stop.",
      "Type your bet per line in the BET field. Every spin plays all 25 lines: it costs 25 x the bet.",
      "Wins pay along the lines from the left reel: 3, 4 or 5 equal symbols, 2 for the lowest. Wilds stand "
      "in for every symbol.",
      "Only the longest winning length of a spin pays. The jackpot symbols pay the most and five of them add "
      "a jackpot bonus.",
      "Night: three or more wilds give free spins. Day RPG: wins fill three quests that pay chips when full.",
      "Out of chips? Watch a short video for free chips. Tap i on a machine for its pay table.",
  };
  for (std::size_t i = 0; i < std::size(kRules); ++i)
    ui::AddLabel(s, "Rule" + std::to_string(i), {}, 26, kWhite, engine::TextAlign::Left, false, kRules[i]);

  // Long-run return of each machine.
  ui::AddPanel(s, "RtpPanel", {}, engine::Color{0, 0, 0, 140}, 26);
  ui::AddLabel(s, "RtpHeading", {}, 32, kGold, engine::TextAlign::Left, true, "LONG-RUN RETURN TO PLAYER");
  // A row for each machine whose file gives its return, the rows sharing the panel's room.
  std::vector<const MachineEntry*> measured;
  // Machines without a return are left out here, which is what allows *m->rtp to be read below
  // without a test.
  for (const auto& m : machines.machines())
    if (m.rtp) measured.push_back(&m);
  // The room is divided by the gaps between rows, one fewer than the rows; a single row takes 78
  // and avoids a division by zero. Three rows would get 90, capped to 78, and four get 60.
  const float step =
      measured.size() > 1 ? std::min(78.0f, 180.0f / static_cast<float>(measured.size() - 1)) : 78.0f;
  std::vector<std::string> names;
  for (const MachineEntry* m : measured) {
    const auto& theme = render::ArtFor(m->theme);
    // The text is half the row step, at most 36 and never under kMinText: a step of 78 gives 36, a
    // step of 60 gives 30.
    ui::AddLabel(s, m->name + "Rtp", {}, std::max(layout::kMinText, std::min(36.0f, step / 2)), theme.accent,
                 engine::TextAlign::Left, true, m->title + "   " + engine::Culture::Current().P2(*m->rtp));
    names.push_back(m->name);
  }
  // Only the machines that got a row are passed on, so the spots match the labels made above.
  layout::AddArranger(s, [names](const layout::Screen& screen) { return layout::AboutSpots(screen, names); });
}

}  // namespace slots::scenes
