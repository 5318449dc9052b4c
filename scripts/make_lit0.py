#!/usr/bin/env python3
"""Writes the light platformer's scene "lit0": scenes/lit0.json and its pieces in
scenes/lit0/ (its pictures, lit/bar.png and lit/icon.png, are drawn by the asset
tool). The course is laid out here as a
table so that a change of the path moves every platform, source and box with
it; the written JSON is what the game loads (edit either, but rerun this after
editing the table)."""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "scenes")
PIECES = os.path.join(SCENES, "lit0")


# --- helpers ---------------------------------------------------------------

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, active=None, layer=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(m, color, shader="lit", **extra):
    mat = {"shader": shader, "color": color}
    mat.update(extra)
    return {"class": "MeshRenderer", "mesh": m, "material": mat}


def rect(anchor, pivot, size, pos):
    return {"class": "UIRect", "anchor": anchor, "pivot": pivot, "size": size, "anchored_position": pos}


def label(text, size, color=(1, 1, 1, 1), align=4):
    return {"class": "UILabel", "text": text, "font_size": size, "color": list(color), "alignment": align}


def ui(name, anchor, pivot, size, pos, comps=(), children=None, active=None):
    return obj(name, comps=[rect(anchor, pivot, size, pos)] + list(comps), children=children, active=active)


# A dark plate under the tutorial's screen hints: they stand over yellow and
# cyan platforms.
HINT_BACK = (0.04, 0.06, 0.12, 0.62)


def text_ui(name, anchor, size, pos, text, font, color=(1, 1, 1, 1), align=4, active=None, back=None):
    comps = []
    if back:
        comps.append({"class": "UIImage", "color": back, "raycast_target": False})
    comps.append(label(text, font, color, align))
    return ui(name, anchor, [0.5, 0.5], size, pos, comps, active=active)


def button(name, anchor, size, pos, text, font, colour, bindings, text_colour=(1, 1, 1, 1), extra=(), active=None,
           label_name="Label"):
    return ui(name, anchor, [0.5, 0.5], size, pos,
              [{"class": "UIImage", "color": colour}, {"class": "UIButton", "on_click": bindings}] + list(extra),
              children=[text_ui(label_name, [0.5, 0.5], size, [0, 0], text, font, text_colour)], active=active)


def bind(target, op, arg=None):
    b = {"target": target, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def write(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


# --- the robot ---------------------------------------------------------------

ROBOT = "/Robot"
CAM_CTRL = "/CamRig:Lit_Cam_Ctrl"
HUD = "/Canvas"


def robot():
    board_colour = [0.2, 0.7, 1, 1]
    bars = []
    for i, x in enumerate((-0.17, 0, 0.17)):
        bars.append(obj("Bar%d" % (i + 1), pos=[x, 0, -0.03], rot=[0, 0, 180], scale=[0.12, 0.4, 1],
                        comps=[mesh("quad", [1, 1, 1, 1], "unlit", texture="lit/bar.png", texture_scale=[1, 0.5])]))
    eyes = []
    for side, x in (("L", -0.16), ("R", 0.16)):
        eyes.append(obj("Stalk_" + side, pos=[x, 0.72, -0.05], scale=[0.04, 0.1, 0.04],
                        comps=[mesh("cylinder", [0.75, 0.78, 0.85, 1])]))
        eyes.append(obj("Eye_" + side, pos=[x, 0.92, -0.05], scale=[0.2, 0.03, 0.2],
                        comps=[mesh("cylinder", [0.08, 0.1, 0.16, 1], emission=[0.25, 0.85, 1, 1])]))
    model = obj("Model", children=[
        obj("Body", pos=[0, -0.12, 0], scale=[0.8, 0.72, 0.72], comps=[mesh("keycap", [0.86, 0.88, 0.93, 1])]),
        obj("Belly", pos=[0, -0.16, 0.37], scale=[0.5, 0.34, 0.04], comps=[mesh("keycap", [0.25, 0.3, 0.42, 1], emission=[0.05, 0.15, 0.25, 1])]),
        obj("Head", pos=[0, 0.46, 0], scale=[0.62, 0.42, 0.58], comps=[mesh("keycap", [0.93, 0.94, 0.97, 1])]),
        obj("Visor", pos=[0, 0.46, 0.28], scale=[0.48, 0.2, 0.04], comps=[mesh("keycap", [0.1, 0.12, 0.2, 1], emission=[0.1, 0.5, 0.7, 1])]),
        obj("Foot_L", pos=[-0.2, -0.5, 0.02], scale=[0.26, 0.12, 0.4], comps=[mesh("keycap", [0.35, 0.38, 0.48, 1])]),
        obj("Foot_R", pos=[0.2, -0.5, 0.02], scale=[0.26, 0.12, 0.4], comps=[mesh("keycap", [0.35, 0.38, 0.48, 1])]),
        obj("Board", tag="menu", pos=[0, -0.06, -0.39], scale=[0.62, 0.56, 0.06],
            comps=[mesh("keycap", [0.2, 0.7, 1, 1], tint_property="Color_5B0A4C84", colors={"Color_5B0A4C84": board_colour}),
                   {"class": "BoxCollider", "is_trigger": True, "size": [1.2, 1.2, 3]}]),
        # Just behind the board, facing the camera that follows from behind.
        obj("Bars", pos=[0, -0.06, -0.42], children=bars),
        obj("Gun", pos=[0.56, -0.02, 0.1], scale=[0.14, 0.14, 0.42],
            comps=[mesh("keycap", [0.3, 0.32, 0.4, 1], emission=[0.6, 0.2, 0.1, 1])]),
    ] + eyes)
    anim = {"default": "idle", "states": [
        {"name": "idle", "duration": 1, "loop": True, "tracks": [{"path": "Model", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [1, 1, 1]]]}]},
        {"name": "pre", "duration": 0.3, "tracks": [{"path": "Model", "property": "scale", "keys": [[0, [1, 1, 1]], [0.3, [1.1, 0.84, 1.1]]]}]},
        {"name": "up", "duration": 0.35, "tracks": [{"path": "Model", "property": "scale", "keys": [[0, [0.88, 1.18, 0.88]], [0.35, [1, 1, 1]]]}]},
        {"name": "down", "duration": 0.4, "tracks": [{"path": "Model", "property": "scale", "keys": [[0, [1.18, 0.78, 1.18]], [0.18, [0.95, 1.06, 0.95]], [0.4, [1, 1, 1]]]}]},
    ], "transitions": [{"from": "up", "to": "idle"}, {"from": "down", "to": "idle"}]}
    rc = {"class": "Robot_Ctrl", "health_num": 30, "base_full_health_num": 30,
          "rig": ROBOT, "locate_anchor_trans": "/LandMarker",
          "p_i_rend1": ROBOT + "/Model/Bars/Bar1", "p_i_rend2": ROBOT + "/Model/Bars/Bar2", "p_i_rend3": ROBOT + "/Model/Bars/Bar3",
          "text_mesh": ROBOT + "/Count", "power_indic_board_rend": ROBOT + "/Model/Board",
          "power_indic_board_rend_clr0": [0.16, 0.16, 0.2, 1], "power_indic_board_rend_clr1": board_colour,
          "power_indic_board_rend_clr2": [1, 0.92, 0.35, 1], "m_animator": ROBOT,
          "already_hit_platform_clr": [1, 0.82, 0.42, 1], "m_Robot_Rot": ROBOT, "m_Cam_Ctrl": CAM_CTRL,
          "do_onplatform_cam_rot_reset": True, "init_boss0_grid_obj": "/Course/Boss0_Area/Grid",
          "robot_action_ctrl_canvas_trans": HUD + "/Controls",
          "m_twice_jump_active_box_Platform_Value_Fix": "/Course/P16",
          "chang_eyes_trans": [ROBOT + "/Model/Eye_L", ROBOT + "/Model/Eye_R"], "lit": "/Sun"}
    return obj("Robot", tag="Player", pos=[0, 0.85, 0], comps=[
        {"class": "Rigidbody", "mass": 2.5, "drag": 0, "angular_drag": 0.05, "constraints": 112, "continuous": True},
        {"class": "BoxCollider", "size": [0.8, 1.0, 0.8], "friction": 0.6},
        rc,
        {"class": "Robot_Rot", "m_Robot_Ctrl": ROBOT},
        {"class": "Robot_Shot", "bullet_num_txt": ROBOT + "/Ammo", "bullet_prefab": "@Bullet", "gun_trans": ROBOT + "/Model/Gun"},
        {"class": "AudioSource", "clip": "clips/pop.wav", "volume": 0.6},
        {"class": "Animator", "controller": anim},
        {"class": "Robot_Keys", "m_Robot_Ctrl": ROBOT, "ctrl_panel": HUD + "/Controls", "turn_btns": HUD + "/Controls/TurnRight"},
    ], children=[
        model,
        obj("Count", pos=[0, 1.35, 0], comps=[{"class": "RichText3D", "text": "0", "font_size": 0.5,
            "face_color": [1, 1, 1, 1], "outline_color": [0.05, 0.1, 0.25, 1], "outline_width": 0.25}]),
        obj("Ammo", pos=[0.56, 0.3, 0.1], comps=[{"class": "RichText3D", "text": "10", "font_size": 0.3,
            "face_color": [1, 0.8, 0.5, 1], "outline_color": [0.2, 0.05, 0, 1], "outline_width": 0.2}]),
        obj("MenuView0", pos=[0, 2.6, -4.2], rot=[28, 0, 0]),
        obj("MenuView", pos=[0, -0.02, -1.35], rot=[0, 0, 0]),
    ])


def land_marker():
    return obj("LandMarker", active=False, children=[
        obj("Ring", scale=[1.22, 0.18, 1.22], comps=[mesh("cylinder", [1, 0.85, 0.3, 1], "unlit", emission=[1, 0.6, 0.1, 1])])])


def camera():
    return obj("CamRig", pos=[0, 0.85, 0], comps=[
        {"class": "Lit_Cam_Ctrl", "robot_action_ctrl_canvas_obj": HUD + "/Controls", "volume": "/CamRig/Cam",
         "m_Robot_Ctrl": ROBOT, "cam": "/CamRig/Cam", "cam_menu_pos0": ROBOT + "/MenuView0",
         "cam_menu_pos": ROBOT + "/MenuView", "robot_trans": ROBOT}],
        children=[obj("Cam", tag="MainCamera", pos=[0, 1, -8], comps=[
            {"class": "Camera", "is_main": True, "field_of_view": 60, "far_clip": 400, "near_clip": 0.2, "clear": 0,
             "background": [0.02, 0.03, 0.06, 1]},
            {"class": "PostEffects", "depth_of_field": False, "focus_distance": 1.4, "focus_range": 1.2, "blur_radius": 3}])])


# --- the course --------------------------------------------------------------

# Each platform: name, position, scale (x, z), values, extras.
# The robot faces +z at the start; turns are taught before the first corner.
P = []


def plat(x, y, z, size=3.0, **values):
    name = "P%d" % len(P)
    P.append((name, (x, y, z), size, values))
    return name


msg = lambda s, t=5: {"stand_on_first_time_show_info_str": s, "hold_time_stand_on_first_time_show_info_str": t}

plat(0, 0, 0, 3.4, cannot_recolor=True, **msg("按住跳跃键蓄力，松开就能跳出去", 6))
plat(0, 0, 6, **msg("蓄力越久跳得越远，每跳一次消耗一点光源", 6))
plat(0, 0.6, 12)
plat(0, 0, 18.5, 3.4, I_am_btn=True, my_btn_str="has_active_ctrl_btns", can_open_robot_menu=True,
     **msg("站在菜单平台上，\n点击机器人背后的面板，解锁转向按钮", 8))
plat(0, 0, 25)
plat(6.5, 0, 25, I_am_btn=True, my_btn_str="open_cam_ctrl_tur_txt")                      # P5, after the right turn
plat(13, 0.6, 25)                                                                         # P6, light source
plat(19.5, 0, 25, I_am_btn=True, my_btn_str="finish_turn_robot_and_cam_ctrl_tur",
     **msg("很好！向左转，继续前进", 4))                                                   # P7
plat(19.5, 0, 31.5)                                                                       # P8
plat(19.5, 1.0, 38)                                                                       # P9, magic box
plat(19.5, 0, 44.5, 3.4, I_am_btn=True, my_btn_str="has_active_gun", can_open_robot_menu=True,
     **msg("打开背部菜单，解锁射击技能", 6))                                               # P10
plat(19.5, 0, 51, **msg("轻点飞来的怪物就能射击，击落可得金币；\n子弹打中平台会让它变大，但要花一点光源", 8))        # P11, light source
plat(19.5, 0.6, 57.5)                                                                     # P12, nest nearby
plat(19.5, 0, 64)                                                                         # P13, turn left
plat(13, 0, 64)                                                                           # P14, magic box
plat(6.5, 0.8, 64, 3.4, I_am_btn=True, my_btn_str="has_active_jump_twice", can_open_robot_menu=True,
     **msg("打开背部菜单，解锁二段跳", 6))                                                 # P15
plat(0, 0, 64, is_twice_jump_platform=True, **msg("前方太远了！起跳后在空中再按一次跳跃键", 6))  # P16
plat(-12.5, 0, 64, is_twice_jump_platform=True)                                           # P17
plat(-19, 0, 64)                                                                          # P18, light source, turn right
plat(-19, 0, 70.5, 3.4, I_am_btn=True, my_btn_str="active_can_shot_platform", can_open_robot_menu=True)  # P19
plat(-19, 0, 77, 1.4, my_max_size=[3.2, 0.6, 3.2], **msg("射击平台可以让它变大，每一发消耗一点光源", 6))  # P20
plat(-19, 0.6, 83.5)                                                                      # P21, nest
plat(-19, 0, 90, 3.6, can_open_robot_menu=True, **msg("在菜单平台上可以用金币购买升级", 5))  # P22, shop, source
plat(-19, 1.2, 96.5, is_dasha_view=True, **msg("近景视角", 2))                             # P23
plat(-19, 0, 103)                                                                         # P24
plat(-19, 0.5, 109.5, 3.6, cannot_recolor=True)                                           # P25, key checkpoint
plat(-19, 0, 116, 3.6, cannot_recolor=True)                                               # P26, gate

SOURCES = [("P6", False, False), ("P11", False, False), ("P18", False, False),
           ("P22", False, False), ("P25", False, True)]
BOXES = [("P9", "box_p9"), ("P14", "box_p14")]
NESTS = [((24, 4.5, 55), 16), ((-24, 4.5, 84), 16)]

PLATFORM_COLOURS = [[0.36, 0.5, 0.78, 1], [0.42, 0.62, 0.7, 1], [0.55, 0.5, 0.78, 1]]


def platform(name, pos, size, values, i):
    colour = PLATFORM_COLOURS[i % 3]
    if values.get("can_open_robot_menu"):
        colour = [0.3, 0.68, 0.52, 1]
    if values.get("I_am_btn"):
        colour = [0.85, 0.55, 0.3, 1]
    if values.get("is_twice_jump_platform"):
        colour = [0.7, 0.42, 0.75, 1]
    comps = [mesh("keycap", colour, tint_property="Color_51AC160A", colors={"Color_51AC160A": colour}),
             {"class": "BoxCollider", "size": [1, 1, 1], "friction": 0.8},
             dict({"class": "Platform_Value_Fix"}, **values)]
    kids = [obj("Pillar", pos=[0, -6.2, 0], scale=[0.25, 5.8 / 1.0, 0.25],
                comps=[mesh("cylinder", [0.2, 0.24, 0.34, 1])])]
    if values.get("can_open_robot_menu"):
        kids.append(obj("Rim", pos=[0, 0.52, 0], scale=[0.9, 0.05, 0.9], comps=[mesh("keycap", [0.5, 1, 0.7, 1], "unlit", emission=[0.2, 0.8, 0.4, 1])]))
    return obj(name, tag="platform", pos=list(pos), scale=[size, 0.6, size], comps=comps, children=kids)


def light_source(pname, once, quiet):
    _, (x, y, z), _, _ = next(p for p in P if p[0] == pname)
    return obj("Source_" + pname, pos=[x, y + 1.3, z], comps=[
        mesh("sphere", [1, 0.9, 0.55, 1], "unlit", emission=[1, 0.75, 0.25, 1], floats={"_power": 1}),
        {"class": "SphereCollider", "is_trigger": True, "radius": 0.9},
        {"class": "Lit_Source_Ctrl", "is_once": once, "cannot_info_txt": quiet}],
        scale=[0.7, 0.7, 0.7], children=[obj("Halo", scale=[1.6, 1.6, 1.6], comps=[
            mesh("sphere", [1, 0.85, 0.4, 0.18], "transparent", emission=[0.5, 0.35, 0.1, 1])])])


BOX_SCALE = 0.9


def magic_box(pname, key):
    _, (x, y, z), _, _ = next(p for p in P if p[0] == pname)
    # Large enough to be seen beside the robot; its trigger keeps its size in
    # the world (1.9 units across).
    k = 0.6 / BOX_SCALE
    return obj("Box_" + pname, pos=[x + 1.0, y + 0.32 + BOX_SCALE / 2, z + 1.0], rot=[0, 45, 0], scale=[BOX_SCALE] * 3, comps=[
        {"class": "MeshRenderer", "mesh": "cube", "material": {"shader": "lit", "color": [0.95, 0.62, 0.25, 1], "emission": [0.2, 0.08, 0, 1]}},
        {"class": "Lid_Box_Mesh"},
        {"class": "BoxCollider", "is_trigger": True, "size": [3.2 * k, 3 * k, 3.2 * k], "center": [-1.6 * k, 0.6 * k, 0]},
        {"class": "Magic_Box", "my_btn_str": key, "new_stuff": "@Present"}])


def nest(i, pos, wake):
    return obj("Nest%d" % i, pos=list(pos), comps=[
        mesh("sphere", [0.3, 0.1, 0.35, 1], emission=[0.35, 0.05, 0.3, 1]),
        {"class": "Mons_Nest", "mons_prefab": "@Mons", "aim_trans": ROBOT, "wake_distance": wake,
         "interval": 4.5, "max_alive": 2, "speed": 3.5, "damage_value": 2, "spawn_cube_num": 2}],
        scale=[1.2, 1.2, 1.2])


def boss_area(name, centre, grid=False):
    kids = []
    if grid:
        bars = []
        for i in range(-3, 4):
            bars.append(obj("GX%d" % (i + 3), pos=[i * 1.6, 3, 0], scale=[0.12, 6, 0.12], comps=[mesh("cube", [0.45, 0.2, 0.6, 1], emission=[0.3, 0.05, 0.4, 1])]))
            bars.append(obj("GY%d" % (i + 3), pos=[0, 3 + i * 0.85, 0], scale=[10, 0.12, 0.12], comps=[mesh("cube", [0.45, 0.2, 0.6, 1], emission=[0.3, 0.05, 0.4, 1])]))
        # The seal is solid while it stands.
        kids.append(obj("Grid", pos=[0, 0, 0], comps=[{"class": "BoxCollider", "center": [0, 3, 0], "size": [10, 6.4, 0.6]}],
                        children=bars))
    kids.append(obj("Ground", pos=[0, -0.5, 0], scale=[9, 0.6, 9], comps=[mesh("keycap", [0.22, 0.22, 0.3, 1])]))
    return obj(name, pos=list(centre), children=kids)


def course():
    objs = [platform(n, p, s, v, i) for i, (n, p, s, v) in enumerate(P)]
    objs += [light_source(*s) for s in SOURCES]
    objs += [magic_box(*b) for b in BOXES]
    objs += [nest(i, *n) for i, n in enumerate(NESTS)]
    # The key checkpoint: the third key over P25 and the gate on P26.
    _, (kx, ky, kz), _, _ = next(p for p in P if p[0] == "P25")
    objs.append(obj("ThirdKey", active=False, pos=[kx, ky + 1.6, kz + 1.0], rot=[15, 30, 0], scale=[0.8, 0.8, 0.8], comps=[
        mesh("keycap", [1, 0.85, 0.2, 1], emission=[0.6, 0.4, 0.05, 1]),
        {"class": "SphereCollider", "is_trigger": True, "radius": 1.2},
        {"class": "Spin_Around", "degrees_per_second": 60},
        {"class": "Player_Touch_Relay", "on_touch": [bind("/KeyCheckpoint:Key_Manager", "Key3Collected")]}],
        children=[obj("Legend", pos=[0, 0, -0.52], comps=[{"class": "RichText3D", "text": "3",
            "font_size": 0.8, "face_color": [0.3, 0.15, 0, 1]}])]))
    _, (gx, gy, gz), _, _ = next(p for p in P if p[0] == "P26")
    ring = []
    for i in range(16):
        a = i / 16 * 2 * math.pi
        ring.append(obj("R%d" % i, pos=[math.cos(a) * 1.3, 1.5 + math.sin(a) * 1.3, 0], scale=[0.28, 0.28, 0.28],
                        comps=[mesh("sphere", [0.6, 0.9, 1, 1], "unlit", emission=[0.3, 0.8, 1, 1])]))
    objs.append(obj("Gate", pos=[gx, gy + 0.3, gz], children=ring + [
        obj("Door", pos=[0, 1.5, 0], scale=[2.2, 2.2, 0.1], comps=[
            mesh("sphere", [0.4, 0.8, 1, 0.35], "transparent", emission=[0.2, 0.5, 0.8, 1]),
            {"class": "BoxCollider", "is_trigger": True, "size": [1, 1, 12]},
            {"class": "Player_Touch_Relay", "on_touch": [bind("/KeyCheckpoint:Key_Manager", "CanCheck3rdKey")]}]),
        obj("Sign", pos=[0, 3.4, 0], comps=[{"class": "RichText3D", "text": "返回大厅", "font_size": 0.6,
            "face_color": [0.8, 0.95, 1, 1], "outline_color": [0.05, 0.1, 0.3, 1], "outline_width": 0.3}])]))
    # Room for the boss areas and boards that come later.
    objs.append(boss_area("Boss0_Area", (36, 0, 44), grid=True))
    objs.append(boss_area("Boss1_Area", (-40, 0, 64)))
    objs.append(boss_area("Boss2_Area", (-44, 0, 110)))
    objs.append(obj("Boards_Area", pos=[0, 0, 130]))
    # Far scenery: floating stones that catch the light.
    rocks = []
    for i in range(28):
        a = i * 2.399
        r = 55 + (i * 37 % 40)
        rocks.append(obj("Stone%d" % i, pos=[math.cos(a) * r, -8 + (i * 13 % 22), 58 + math.sin(a) * r],
                         rot=[i * 17 % 90, i * 41 % 360, 0], scale=[2 + i % 4, 1.2 + i % 3, 2 + (i * 7) % 4],
                         comps=[mesh("keycap", [0.25 + (i % 5) * 0.04, 0.3, 0.45, 1])]))
    objs.append(obj("Scenery", children=rocks))
    objs.append(obj("DropZone", pos=[0, -22, 60], comps=[
        {"class": "BoxCollider", "is_trigger": True, "size": [400, 4, 400]},
        {"class": "Drop_Manager", "canvas_obj": HUD + "/Controls", "robot_trans": ROBOT, "cam_trans": "/CamRig",
         "m_Robot_Ctrl": ROBOT, "m_Cam_Ctrl": CAM_CTRL}]))
    return objs


def picture_wall():
    # The figure the picture turns into: points on a round bear's head.
    pts = []
    n = 0
    for ring, (cy, r, count) in enumerate([(0, 3.2, 28), (1.6, 2.6, 22), (-1.6, 2.6, 22), (2.8, 1.4, 12), (-2.8, 1.4, 12)]):
        for i in range(count):
            a = i / count * 2 * math.pi
            pts.append(obj("Pt%d" % n, pos=[0, cy + math.sin(a) * r * 0.35, math.cos(a) * r]))
            n += 1
    for side in (-1, 1):
        for i in range(10):
            a = i / 10 * 2 * math.pi
            pts.append(obj("Pt%d" % n, pos=[0, 3.6 + math.sin(a) * 1.1, side * 3.0 + math.cos(a) * 1.1]))
            n += 1
    return [obj("PictureWall", pos=[42, 6, 44], comps=[
        {"class": "Test_Func", "cube_prefab_obj": "@PixelCube", "size_fac": 0.35, "read_tex_jump_step_boss0_1_tex": 1,
         "boss0_1_tex": "lit/icon.png", "boss0_1_tex_root_trans": "/PictureWall", "bear_vox_trans0": "/PictureWall/Bear"}],
        children=[obj("Bear", pos=[0, 0, 0], children=pts)])]


def templates():
    coin_kids = []
    for i in range(6):
        a = i / 6 * 2 * math.pi
        coin_kids.append(obj("C%d" % i, pos=[math.cos(a) * 0.5, 0.2 * (i % 3), math.sin(a) * 0.5], rot=[90, 0, 0],
                             scale=[0.35, 0.04, 0.35], comps=[mesh("cylinder", [1, 0.8, 0.2, 1], emission=[0.6, 0.4, 0, 1])]))
    return [
        obj("Bullet", tag="bullet", scale=[0.22, 0.22, 0.22], comps=[
            mesh("sphere", [1, 1, 1, 1], "unlit"),
            {"class": "Rigidbody", "mass": 0.1, "use_gravity": False, "continuous": True},
            {"class": "SphereCollider", "is_trigger": True, "radius": 0.6},
            {"class": "Bullet_Ctrl", "tim": 3}]),
        obj("Mons", tag="mons", comps=[
            {"class": "Rigidbody", "mass": 0.5, "use_gravity": False, "drag": 0},
            {"class": "SphereCollider", "radius": 0.7},
            {"class": "AudioSource", "clip": "clips/note1.wav", "volume": 0.5},
            {"class": "Small_Mons", "smoke": "@Smoke", "coins": "@Coins", "cube_prefab": "@Egg",
             "skin_rends": ["@Mons/Body", "@Mons/Wing_L", "@Mons/Wing_R"]}],
            children=[
                obj("Body", scale=[1.2, 1.0, 1.2], comps=[mesh("sphere", [0.55, 0.2, 0.6, 1], emission=[0.25, 0.02, 0.3, 1])]),
                obj("Eye", pos=[0, 0.15, 0.52], scale=[0.5, 0.3, 0.1], comps=[mesh("sphere", [1, 0.95, 0.6, 1], "unlit", emission=[1, 0.8, 0.2, 1])]),
                obj("Wing_L", pos=[-0.75, 0.1, 0], rot=[0, 0, 25], scale=[0.7, 0.08, 0.45], comps=[mesh("keycap", [0.4, 0.15, 0.45, 1])]),
                obj("Wing_R", pos=[0.75, 0.1, 0], rot=[0, 0, -25], scale=[0.7, 0.08, 0.45], comps=[mesh("keycap", [0.4, 0.15, 0.45, 1])]),
            ]),
        obj("Egg", tag="mons", scale=[0.55, 0.55, 0.55], comps=[
            mesh("keycap", [0.8, 0.3, 0.3, 1]),
            {"class": "Rigidbody", "mass": 0.3, "use_gravity": False, "drag": 1.5},
            {"class": "BoxCollider", "size": [1, 1, 1], "enabled": False},
            {"class": "Cube_Ctrl", "small_mons": "@Mons", "coins": "@Coins"}]),
        obj("Coins", comps=[{"class": "Coin"}, {"class": "AudioSource", "clip": "clips/note5.wav", "volume": 0.6}],
            children=coin_kids),
        obj("Smoke", scale=[0.8, 0.8, 0.8], comps=[
            mesh("sphere", [0.8, 0.8, 0.85, 0.5], "transparent"), {"class": "Coin"}]),
        obj("Present", scale=[0.7, 0.7, 0.7], comps=[
            mesh("keycap", [0.5, 1, 0.7, 1], emission=[0.2, 0.7, 0.4, 1])],
            children=[obj("Ribbon", scale=[1.05, 0.2, 1.05], comps=[mesh("keycap", [1, 0.3, 0.4, 1])])]),
        obj("PixelCube", comps=[mesh("cube", [1, 1, 1, 1])]),
    ]


# --- the screen ---------------------------------------------------------------

TUR = "/Tutorial:Init_Tur_Manager"


def unlock_panel(name, key, text, pos):
    return ui(name, [0.5, 1], [0.5, 0.5], [440, 120], pos, [{"class": "UIImage", "color": [0.95, 0.7, 0.25, 1]},
              {"class": "UIButton", "on_click": [bind(TUR, "Active_Data_Save", key), bind(HUD + "/Menu/Page_Main/" + name + ":Show_Panel", "Show", False)]},
              {"class": "Show_Panel", "panel": HUD + "/Menu/Page_Main/" + name}],
              children=[text_ui("Label", [0.5, 0.5], [440, 120], [0, 0], text, 40, (0.15, 0.08, 0, 1))], active=False)


def buy_button(name, item, pos, text_name):
    return ui(name, [0.5, 0.5], [0.5, 0.5], [420, 150], pos,
              [{"class": "UIImage", "color": [0.2, 0.32, 0.55, 1]},
               {"class": "UIButton", "on_click": [bind("/RobotMenu:Robot_Menu", "Buy_Action", item)]}],
              children=[text_ui(text_name, [0.5, 0.5], [420, 150], [0, 0], "", 40)])


def canvas():
    menu_page_main = ui("Page_Main", [0.5, 0.5], [0.5, 0.5], [1000, 860], [0, 0], children=[
        text_ui("Title", [0.5, 1], [900, 80], [0, -50], "机器人菜单", 54, (1, 0.9, 0.55, 1)),
        unlock_panel("Unlock_Ctrl", "has_active_ctrl_btns", "解锁转向按钮", [-230, -150]),
        unlock_panel("Unlock_Gun", "has_active_gun", "解锁射击", [230, -150]),
        unlock_panel("Unlock_Jump", "has_active_jump_twice", "解锁二段跳", [-230, -290]),
        unlock_panel("Unlock_Shot_Platform", "active_can_shot_platform", "解锁射击平台", [230, -290]),
        buy_button("Buy_Light", "guangyuanrongliang", [-230, -60], "Text"),
        buy_button("Buy_Jump", "tiaoyue", [230, -60], "Text"),
        buy_button("Buy_Ammo", "jinkoubei", [-230, -230], "Text"),
        buy_button("Buy_Defence", "fangyu", [230, -230], "Text"),
        button("Help_Btn", [0.5, 0], [300, 100], [-180, 70], "操作说明", 40, [0.35, 0.4, 0.55, 1],
               [bind(HUD + "/Menu/Page_Main/Help_Btn:Robot_Menu_Btn", "Hit_Usual_Btn")],
               extra=[{"class": "Robot_Menu_Btn", "open_objs_trans": [HUD + "/Menu/Page_Help"], "close_objs_trans": [HUD + "/Menu/Page_Main"]}]),
        button("Close", [0.5, 0], [300, 100], [180, 70], "关闭", 44, [0.8, 0.38, 0.32, 1], [bind(CAM_CTRL, "Close_Menu")]),
    ])
    menu_page_help = ui("Page_Help", [0.5, 0.5], [0.5, 0.5], [1000, 860], [0, 0], active=False, children=[
        text_ui("Title", [0.5, 1], [900, 80], [0, -50], "操作说明", 54, (1, 0.9, 0.55, 1)),
        text_ui("Text", [0.5, 0.5], [900, 560], [0, 20],
                "按住跳跃键蓄力，松开起跳\n左转、右转改变方向（键盘 A / D）\n空格键也可以蓄力跳跃\n拖动屏幕旋转视角\n轻点怪物射击，击落得金币\n光源耗尽前找到新的光源！", 40, (0.9, 0.95, 1, 1)),
        button("Back_Btn", [0.5, 0], [300, 100], [0, 70], "返回", 44, [0.35, 0.4, 0.55, 1],
               [bind(HUD + "/Menu/Page_Help/Back_Btn:Robot_Menu_Btn", "Hit_Usual_Btn")],
               extra=[{"class": "Robot_Menu_Btn", "open_objs_trans": [HUD + "/Menu/Page_Main"], "close_objs_trans": [HUD + "/Menu/Page_Help"]}]),
    ])
    menu = ui("Menu", [0.5, 0], [0.5, 0], [1000, 860], [0, 40], [{"class": "UIImage", "color": [0.06, 0.08, 0.16, 0.97]}],
              children=[menu_page_main, menu_page_help], active=False)
    jump = ui("Jump", [0.5, 0], [0.5, 0.5], [300, 300], [0, 230], [
        {"class": "UIImage", "color": [0.25, 0.65, 1, 0.92]},
        {"class": "PointerRelay", "on_pointer_down": [bind(ROBOT + ":Robot_Ctrl", "Jump_Action", False)],
         "on_pointer_up": [bind(ROBOT + ":Robot_Ctrl", "Jump_Action", True)]}],
        children=[text_ui("Label", [0.5, 0.5], [300, 300], [0, 0], "跳跃", 64)])
    turn_l = button("TurnLeft", [0, 0], [220, 200], [170, 230], "左转", 52, [0.55, 0.6, 0.85, 0.92],
                    [bind(ROBOT + ":Robot_Ctrl", "Turn_Around", False)])
    turn_l["children"].append(text_ui("TurnHint_L", [0.5, 1], [240, 70], [0, 50], "点这里左转", 38, (1, 0.9, 0.5, 1), back=HINT_BACK))
    turn_r = button("TurnRight", [1, 0], [220, 200], [-170, 230], "右转", 52, [0.55, 0.6, 0.85, 0.92],
                    [bind(ROBOT + ":Robot_Ctrl", "Turn_Around", True)])
    turn_r["children"].append(text_ui("TurnHint_R", [0.5, 1], [240, 70], [0, 50], "点这里右转", 38, (1, 0.9, 0.5, 1), back=HINT_BACK))
    turn_r["children"].append(text_ui("TurnHint", [0.5, 1], [900, 80], [-370, 130], "先转向，再蓄力跳向下一个平台", 40, (1, 0.9, 0.5, 1), back=HINT_BACK))
    jump["children"].append(text_ui("Hint", [0.5, 0], [400, 60], [0, -40], "按住蓄力 · 松开起跳", 34, (0.8, 0.9, 1, 1)))
    controls = ui("Controls", [0.5, 0.5], [0.5, 0.5], [1080, 1920], [0, 0], children=[jump, turn_l, turn_r], active=False)
    return obj("Canvas", comps=[{"class": "Canvas", "fit_inside": True}], children=[
        button("Back", [0, 1], [200, 100], [130, -90], "返回", 44, [0.3, 0.34, 0.5, 0.9],
               [bind(HUD + "/Back:Jump_To_Velu_Pan", "Do_Jump_To_Scene", "0")], extra=[{"class": "Jump_To_Velu_Pan"}]),
        text_ui("TempCoins", [1, 1], [360, 90], [-200, -90], "金币:0", 46, (1, 0.85, 0.3, 1), active=False),
        text_ui("IllState", [0, 1], [420, 120], [230, -220], "", 34, (0.8, 0.85, 1, 1), align=3),
        text_ui("Message", [0.5, 1], [1000, 170], [0, -330], "", 46, (1, 1, 1, 1), active=False, back=[0.05, 0.07, 0.15, 0.7]),
        text_ui("MenuHint", [0.5, 0.5], [900, 90], [0, -180], "点击机器人背后的面板，打开菜单", 42, (0.6, 1, 0.75, 1), active=False, back=HINT_BACK),
        text_ui("CamHint", [0.5, 0.5], [900, 90], [0, 300], "按住屏幕拖动，可以旋转视角", 42, (1, 0.9, 0.5, 1), active=False),
        # Beside the robot as the menu view frames it, clear of its count label.
        text_ui("InfoCoins", [1, 1], [360, 90], [-200, -90], "金币:0", 46, (1, 0.85, 0.3, 1), active=False),
        text_ui("InfoValues", [0, 1], [320, 240], [200, -300], "", 40, (0.9, 0.95, 1, 1), align=3, active=False),
        controls, menu,
        ui("Mask", [0.5, 0.5], [0.5, 0.5], [1080, 1920], [0, 0], [{"class": "UIImage", "color": [0, 0, 0, 1], "raycast_target": False}]),
    ])


def managers():
    return [
        obj("Tutorial", comps=[{"class": "Init_Tur_Manager",
            "has_active_ctrl_btns": [HUD + "/Controls/TurnLeft", HUD + "/Controls/TurnRight"],
            "turn_robot_and_cam_ctrl_tur_objs": [HUD + "/Controls/TurnLeft/TurnHint_L", HUD + "/Controls/TurnRight/TurnHint_R",
                                                 HUD + "/Controls/TurnRight/TurnHint"],
            "active_ctrl_btns_menu": HUD + "/Menu/Page_Main/Unlock_Ctrl", "cam_ctrl_tur_txt": HUD + "/CamHint",
            "active_gun_menu": HUD + "/Menu/Page_Main/Unlock_Gun",
            "active_can_shot_platform_menu": HUD + "/Menu/Page_Main/Unlock_Shot_Platform",
            "active_jump_twice_menu": HUD + "/Menu/Page_Main/Unlock_Jump"}]),
        obj("KeyCheckpoint", comps=[{"class": "Key_Manager", "check3rdkey": True, "thirdkey_obj": "/Course/ThirdKey"}]),
        obj("RobotMenu", comps=[{"class": "Robot_Menu", "m_Robot_Ctrl": ROBOT, "m_Cam_Ctrl": CAM_CTRL,
            "info_trans": HUD + "/MenuHint", "robot_menu_obj": HUD + "/Menu",
            "init_open_robot_menu_objs": [HUD + "/Menu/Page_Main"], "init_close_robot_menu_objs": [HUD + "/Menu/Page_Help"],
            "guangyuanrongliang_buy_txt": HUD + "/Menu/Page_Main/Buy_Light/Text",
            "tiaoyue_buy_txt": HUD + "/Menu/Page_Main/Buy_Jump/Text",
            "jinkoubei_txt": HUD + "/Menu/Page_Main/Buy_Ammo/Text",
            "fangyu_buy_txt": HUD + "/Menu/Page_Main/Buy_Defence/Text"}]),
        obj("Hud", comps=[{"class": "User_Info_Canvas", "temp_coin_num_txt": HUD + "/TempCoins", "coin_num_txt": HUD + "/InfoCoins",
            "user_info_txt": HUD + "/InfoValues", "ill_state_txt": HUD + "/IllState", "special_info_txt": HUD + "/Message"}]),
        obj("BlackMask", comps=[{"class": "Black_Mask", "black_mask": HUD + "/Mask"},
                                {"class": "Escape_Button", "button": HUD + "/Back"}]),
    ]


def main():
    os.makedirs(PIECES, exist_ok=True)
    write(os.path.join(PIECES, "templates.json"), {"objects": templates()})
    write(os.path.join(PIECES, "robot.json"), {"objects": [robot(), land_marker(), camera()]})
    write(os.path.join(PIECES, "course.json"), {"objects": [obj("Course", children=course())] + picture_wall()})
    write(os.path.join(PIECES, "hud.json"), {"objects": managers() + [canvas()]})
    scene = {
        "comment": "The light platformer: a robot hops along a course of platforms, lives on its light, shoots monsters for coins.",
        "landscape": False,
        "fixed_dt": 0.02,
        "templates": [{"include": "lit0/templates.json"}, {"include": "lit0/boss_templates.json"}],
        "objects": [
            obj("Look", comps=[{"class": "RenderSettings", "ambient": [0.3, 0.32, 0.42, 1], "fog": True,
                                "fog_color": [0.04, 0.05, 0.1, 1], "fog_start": 0, "fog_end": 0,
                                "sky": {"shader": "sky", "colors": {"_SkyColor": [0.1, 0.16, 0.38, 1], "_HorizonColor": [0.55, 0.45, 0.62, 1],
                                                                    "_GroundColor": [0.12, 0.1, 0.2, 1], "_DarkColor": [0.01, 0.01, 0.03, 1]},
                                        "floats": {"_sky_board_y": 2}}}]),
            obj("Sun", rot=[50, 30, 0], comps=[{"class": "Light", "color": [1, 0.95, 0.85, 1], "intensity": 0}]),
            {"include": "lit0/robot.json"},
            {"include": "lit0/course.json"},
            {"include": "lit0/hud.json"},
            {"include": "lit0/boss0.json"},
            {"include": "lit0/boss1.json"},
            {"include": "lit0/boss2.json"},
            {"include": "lit0/gadgets.json"},
        ],
    }
    write(os.path.join(SCENES, "lit0.json"), scene)


if __name__ == "__main__":
    main()
