/*
 * Registers two dialog modules and a builder module that connect the game's scripts with sharing.
 * The builder turns a share record into dialog parameters; the share dialog reads them as it
 * starts, fills its widgets, and on a button press hands the action to the framework and closes.
 * The photo dialog fills in a caption and reshapes its preview through fit_preview. Wall posts
 * take a separate path: the client string is looked up, build_wall_post arranges the text, and the
 * script function returns the result as a table.
 */
#include "social/sharing.h"

#include <algorithm>
#include <memory>

#include "core/layer.h"
#include "social/profile_dialog.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::social {
namespace {

using script::Args;
using script::Function;
using script::Value;

constexpr std::string_view kShareDialog = "ui_shed_upgrade_share";
constexpr std::string_view kPhotoDialog = "ui_share_screenshot";
constexpr std::string_view kBuilder = "social_share_builder";
constexpr double kCaptionMaxLength = 100;

std::string blanks_for_breaks(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// A text parameter: nothing when absent or empty.
std::optional<std::string> non_empty(std::optional<std::string> s) {
  if (s && s->empty()) return std::nullopt;
  return s;
}

class ShareDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    bind("on_init_dialog", &ShareDialog::on_init_dialog);
    bind("on_share_btn_action", &ShareDialog::share);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content(kShareDialog);
    d->set("caption", Value(text("*MoraLevelUpTitle", "Congratulations!")));
    // An empty title counts as no title, so the caption that came with the layout stays instead of
    // being blanked. The banner below follows the same rule.
    if (auto title = non_empty(param_string("title"))) caption_if("upgrade_shed_text", *title);
    if (auto banner = non_empty(param_string("banner")))
      set_if(d, "bg", "image_name", Value(*banner));
    set_if(d, "share_btn", "action", Value(weak_action(&ShareDialog::share)));
  }

  void share() {
    if (shared_) return;
    // The flag goes up before anything is sent, so a second press that arrives while the dialog is
    // still there publishes nothing more.
    shared_ = true;
    const auto action_name = param_string("action_name");
    const auto item_id = param_string("item_id");
    if (profile().can_send_to_wall() && action_name && item_id) {
      host().framework().fire_tolv_social_action(*action_name, *item_id, param_table("params"));
    }
    // Closing does not depend on the condition above: without a wall, an action or an item the
    // press still ends the dialog.
    close();
  }

  bool shared_ = false;
};

class PhotoDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override { bind("on_init_dialog", &PhotoDialog::on_init_dialog); }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content(kPhotoDialog);
    d->set("caption", Value(text("*MoraScreenshotTitle", "photo")));
    if (WidgetRef edit = find("caption_edit")) {
      edit->set("max_length", Value(kCaptionMaxLength));
      // The farm's name goes in after the text lookup, so each translation decides where {name}
      // stands.
      const std::string caption =
          ui::replace_field(text("*MoraScreenshotCaption", "My camp {name} in the Moravale!"),
                            "name", host().native().farm_name())
              .text;
      edit->set("caption", Value(caption));
    }
    WidgetRef image = find("screenshot_image");
    if (!image) return;
    const host::Rect screen = desktop_rect();
    const std::optional<host::Rect> box = image->rect();
    // fit_preview divides by all four of these sizes, so a missing box or a size of zero leaves
    // image and dialog as the layout made them.
    if (!box || box->w <= 0 || box->h <= 0 || screen.w <= 0 || screen.h <= 0) return;
    const PreviewFit fit = fit_preview(*box, screen.w, screen.h);
    image->set_rect(fit.image);
    if (fit.dialog_shrink != 0) {
      host::Rect r = d->rect().value_or(host::Rect{});
      // The dialog gives up the same height as the preview, while its position and width stay.
      r.h -= fit.dialog_shrink;
      d->set_rect(r);
    }
  }
};

class ShareBuilder final : public script::Object,
                           public services::SocialProfile,
                           public std::enable_shared_from_this<ShareBuilder> {
 public:
  explicit ShareBuilder(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return kBuilder; }

  void open_share_dialog(const services::ShareRecord& record) override {
    script::Table params;
    // A field absent from the record is not set at all. An empty title or banner is passed on, and
    // the dialog sorts it out.
    if (record.action_name) params.set("action_name", Value(*record.action_name));
    if (record.item_id) params.set("item_id", Value(*record.item_id));
    if (record.banner) params.set("banner", Value(*record.banner));
    if (record.title) params.set("title", Value(*record.title));
    if (record.params) params.set("params", Value(record.params));
    ui::ui_utils_of(layer_).open_dialog("ui_shed_upgrade_share.lua", &params);
  }

  void open_rename_prompt(Function close_callback) override {
    host::Host& h = layer_.host();
    auto prompt = h.cclasses().create_scriptable_dialog(h.framework().windows().desktop(),
                                                        "ui_ask_farm_rename_dlg.lua");
    if (!prompt) return;
    // The callback has to be in the prompt's environment before do_modal shows the prompt.
    if (close_callback) prompt->scripting_object().set("close_callback", Value(close_callback));
    prompt->do_modal();
  }

  services::WallPost build_wall_post(std::string_view raw_text,
                                     const std::optional<std::string>& client_string) override {
    // `client_string` is a key, not the text itself. Without a key the client text is empty, which
    // selects the splitting of the raw text.
    const std::string client =
        client_string ? layer_.host().framework().get_client_string(*client_string) : "";
    // The namespace qualifier is needed: the member of the same name hides the free function, and
    // an unqualified call would convert `client` to an optional and call this method again without
    // end.
    return social::build_wall_post(raw_text, client);
  }

 private:
  core::Layer& layer_;
};

Value wall_post_value(const services::WallPost& post) {
  auto t = script::Table::make();
  t->set("post_caption", Value(post.post_caption));
  t->set("post_message", Value(post.post_message));
  t->set("post_name", Value(post.post_name));
  t->set("post_description", Value(post.post_description));
  return Value(t);
}

}  // namespace

services::WallPost build_wall_post(std::string_view raw_text, std::string_view client_text) {
  services::WallPost post;
  if (!client_text.empty()) {
    post.post_name = std::string(client_text);
    post.post_description = std::string(raw_text);
    return post;
  }
  const std::size_t pair = raw_text.find("\n\n");
  if (pair == std::string_view::npos) return post;
  // The cut falls after the first break of the pair, and that break becomes a trailing blank: "Big
  // news\n\nline one\nline two" gives the name "Big news " and the description "line one line
  // two".
  post.post_name = blanks_for_breaks(raw_text.substr(0, pair + 1));
  post.post_description = blanks_for_breaks(raw_text.substr(pair + 2));
  return post;
}

PreviewFit fit_preview(const host::Rect& image, double screen_w, double screen_h) {
  PreviewFit fit{image, 0};
  // The smaller ratio tells which side limits the fit. For a 400 x 300 box and a 1000 x 500
  // screen, 2.5 is not below 1.67, so the width stays, the height becomes 400 * 500 / 1000 = 200
  // and the dialog shrinks by 100. Equal ratios also go to the second branch, where the shrink
  // comes out as 0.
  if (screen_w / image.w < screen_h / image.h) {
    fit.image.w = image.h * screen_w / screen_h;
    // Half of the saved width goes to the left, which keeps the preview centred in its old box.
    fit.image.x += (image.w - fit.image.w) / 2;
  } else {
    fit.image.h = image.w * screen_h / screen_w;
    fit.dialog_shrink = image.h - fit.image.h;
  }
  return fit;
}

void register_sharing(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<ShareDialog>(table, layer, kShareDialog);
  ui::register_dialog_module<PhotoDialog>(table, layer, kPhotoDialog);
  // The builder is made when the module is loaded, not at registration. The loader holds the layer
  // by reference, so the layer must still exist at that time.
  table.register_module(kBuilder, [&layer](script::ModuleLoad& load) {
    auto builder = layer.adopt(std::make_shared<ShareBuilder>(layer));
    // The script function holds the builder weakly, so it does not prolong the builder's life;
    // once the builder is gone, a call returns an empty value.
    std::weak_ptr<ShareBuilder> weak = builder;
    load.env.set(kBuilder, Value(script::ObjectRef(builder)));
    load.env.set(
        "build_wall_post", Value(Function([weak](Args args) {
          auto self = weak.lock();
          if (!self) return Value();
          const std::string raw = script::text_or_number(script::arg(args, 0)).value_or("");
          return wall_post_value(self->build_wall_post(raw, script::arg(args, 1).as_string()));
        })));
    return Value();
  });
}

}  // namespace moravale::social
