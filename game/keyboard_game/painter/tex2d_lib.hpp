#pragma once
// The face of the one key being painted: loads it from its file (or the
// stock face), hands the first state to the painter's undo list, and runs
// the confirmed fill, reset and save.
#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/render/texture.hpp"

namespace kc::game {

class Painter_UI;
class Painter;

class Tex2D_Lib : public Behaviour {
 public:
  std::shared_ptr<Texture> temp_map_tex_2d;
  std::shared_ptr<Texture> map_tex_2d;
  int wide = 512;
  int height = 512;
  std::string img_name;
  std::string file_address;
  Ref<Painter_UI> m_Painter_UI;
  std::shared_ptr<Texture> temp_tx2;

  void start() override;

  void Recolor(Color clr);
  void Save_Action();
  void Reset_Old_Image();
  // Writes the working face to its file now; false (old file kept) when it could not.
  bool Auto_Save();

  Routine GetTexture();
  Routine Do_Recolor(Color clr);
  Routine Do_Save_Action();
  Routine Do_Reset_Old_Image();

  // The last confirmed save: 0 while it runs (or none has run), 1 written,
  // -1 failed or declined. The board snapshot waits for it.
  int save_result() const { return save_result_; }

  // Makes `face` the working face and shows it on the key.
  void show_face(std::shared_ptr<Texture> face);

 private:
  Painter* painter() const;
  int ensure_type() const;
  void settle_ensure();
  Routine wait_for_answer();
  int save_result_ = 0;
};

}  // namespace kc::game
