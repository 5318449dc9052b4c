#!/usr/bin/env python3
"""Writes the boss areas and gadget boards of scene "lit0": scenes/lit0/boss0.json,
boss1.json, boss2.json, gadgets.json and boss_templates.json. Positions hang off
the course table of make_lit0.py, so the side paths meet the course where it
runs; rerun after a change of either."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_lit0 as base  # noqa: E402
from make_lit0 import obj, mesh, bind, text_ui, button, ui, write, ROBOT, HUD, CAM_CTRL  # noqa: E402

PIECES = base.PIECES
STONE = [0.32, 0.3, 0.42, 1]


def pos_of(pname):
    return next(p for p in base.P if p[0] == pname)[1]


def pvf(**values):
    return dict({"class": "Platform_Value_Fix"}, **values)


def slab(name, pos, size=3.0, colour=None, comps=(), children=None, shown=True, tag="platform", pillar=True, **values):
    colour = colour or [0.4, 0.46, 0.7, 1]
    c = [mesh("keycap", colour, tint_property="Color_51AC160A", colors={"Color_51AC160A": colour}),
         {"class": "BoxCollider", "size": [1, 1, 1], "friction": 0.8}]
    if tag == "platform":
        c.append(pvf(**values))
    c += list(comps)
    kids = list(children or [])
    if pillar:
        kids.append(obj("Pillar", pos=[0, -6.2, 0], scale=[0.25, 5.8, 0.25], comps=[mesh("cylinder", [0.2, 0.24, 0.34, 1])]))
    return obj(name, tag=tag, pos=list(pos), scale=[size, 0.6, size], comps=c, children=kids, active=None if shown else False)


def ring(colour, emission, y=0.52, s=0.9):
    return obj("Rim", pos=[0, y, 0], scale=[s, 0.05, s], comps=[mesh("keycap", colour, "unlit", emission=emission)])


def sign(name, pos, text, size=0.55, colour=(1, 0.9, 0.55, 1), rot=None):
    return obj(name, pos=list(pos), rot=rot, comps=[{"class": "RichText3D", "text": text, "font_size": size,
               "face_color": list(colour), "outline_color": [0.1, 0.05, 0.2, 1], "outline_width": 0.3}])


# --- birds -------------------------------------------------------------------

def bird(name, pos, yaw, body_colour, path, fight=True):
    """A bird built of primitives: bones that Birdd_Anim_Ctrl turns, wings the
    animation controller flaps, a weapon that flashes and a held shot."""
    B = path
    feather = body_colour
    dark = [c * 0.55 for c in body_colour[:3]] + [1]
    head = obj("Head", pos=[0, 1.25, 0.55], children=[
        obj("HeadMesh", rot=[-20, 0, 0], scale=[1.3, 1.15, 1.25], comps=[mesh("sphere", feather)]),
        obj("Beak", pos=[0, -0.15, 0.75], rot=[-20, 0, 0], scale=[0.35, 0.25, 0.6], comps=[mesh("keycap", [1, 0.72, 0.2, 1])]),
        obj("EyeL", pos=[-0.33, 0.15, 0.5], children=[
            obj("Ball", scale=[0.36, 0.36, 0.36], comps=[mesh("sphere", [1, 1, 1, 1], "unlit")]),
            obj("Pupil", pos=[0, 0, 0.15], scale=[0.17, 0.17, 0.12], comps=[mesh("sphere", [0.05, 0.02, 0.05, 1], "unlit", emission=[0.6, 0, 0, 1])])]),
        obj("EyeR", pos=[0.33, 0.15, 0.5], children=[
            obj("Ball", scale=[0.36, 0.36, 0.36], comps=[mesh("sphere", [1, 1, 1, 1], "unlit")]),
            obj("Pupil", pos=[0, 0, 0.15], scale=[0.17, 0.17, 0.12], comps=[mesh("sphere", [0.05, 0.02, 0.05, 1], "unlit", emission=[0.6, 0, 0, 1])])]),
        obj("Brow", pos=[0, 0.45, 0.48], children=[
            obj("BrowMesh", scale=[0.95, 0.12, 0.12], comps=[mesh("keycap", [0.12, 0.05, 0.08, 1])])]),
    ])
    body2 = obj("Body2", children=[
        obj("BodyMesh", scale=[1.9, 1.7, 2.1], comps=[mesh("sphere", feather)]),
        obj("Belly", pos=[0, -0.2, 0.55], scale=[1.2, 1.1, 1.0], comps=[mesh("sphere", [0.95, 0.88, 0.75, 1])]),
        head,
        obj("Weapon", pos=[0.95, -0.35, 0.7], scale=[0.32, 0.32, 1.1], comps=[
            mesh("keycap", [0.25, 0.22, 0.28, 1], emission=[0, 0, 0, 1])]),
        obj("WeaponMouth", pos=[0.95, -0.35, 1.5]),
        obj("HeldShot", pos=[0, 0.95, 1.75], scale=[0.35, 0.35, 0.35], comps=[
            mesh("sphere", [1, 0.35, 0.25, 1], emission=[1, 0.2, 0.05, 1])]),
    ])
    wing = lambda side, x, z: obj("Wing" + side, pos=[x, 0.2, -0.1], rot=[0, 0, z], children=[
        obj("Feathers", pos=[x * 0.9, 0, 0], scale=[1.8, 0.18, 1.1], comps=[mesh("keycap", dark)])])
    model = obj("Model", children=[body2, wing("L", -0.9, 15), wing("R", 0.9, -15),
                                   obj("Tail", pos=[0, -0.2, -1.2], rot=[-25, 0, 0], scale=[0.9, 0.15, 1.0], comps=[mesh("keycap", dark)]),
                                   obj("FootL", pos=[-0.4, -1.0, 0.1], scale=[0.2, 0.5, 0.2], comps=[mesh("cylinder", [1, 0.72, 0.2, 1])]),
                                   obj("FootR", pos=[0.4, -1.0, 0.1], scale=[0.2, 0.5, 0.2], comps=[mesh("cylinder", [1, 0.72, 0.2, 1])])])
    flap = lambda a, b: [{"path": "Model/WingL", "property": "rotation", "keys": [[0, [0, 0, a]], [0.2, [0, 0, b]], [0.4, [0, 0, a]]]},
                         {"path": "Model/WingR", "property": "rotation", "keys": [[0, [0, 0, -a]], [0.2, [0, 0, -b]], [0.4, [0, 0, -a]]]}]
    anim = {"default": "idle", "states": [
        {"name": "idle", "duration": 0.4, "loop": True, "tracks": flap(15, -25)},
        {"name": "right", "duration": 0.4, "tracks": flap(35, -35) + [
            {"path": "Model", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.2, [0, 0, -12]], [0.4, [0, 0, 0]]]}]},
        {"name": "left", "duration": 0.4, "tracks": flap(35, -35) + [
            {"path": "Model", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.2, [0, 0, 12]], [0.4, [0, 0, 0]]]}]},
        {"name": "shot", "duration": 0.35, "tracks": [
            {"path": "Model", "property": "position", "keys": [[0, [0, 0, 0]], [0.1, [0, 0.1, 0.45]], [0.35, [0, 0, 0]]]}] + flap(25, -10)},
    ], "transitions": [{"from": "*", "trigger": "right", "to": "right"}, {"from": "*", "trigger": "left", "to": "left"},
                       {"from": "*", "trigger": "shot", "to": "shot"},
                       {"from": "right", "to": "idle"}, {"from": "left", "to": "idle"}, {"from": "shot", "to": "idle"}]}
    m = B + "/Model/Body2"
    ctrl = {"class": "Birdd_Anim_Ctrl", "anim": B, "look_at_trans": ROBOT, "birdd_bullet_trans": m + "/HeldShot",
            "birdd_bullet_obj": "@BirddShot", "body2_trans": m, "head_trans": m + "/Head",
            "eye_l": m + "/Head/EyeL", "eye_r": m + "/Head/EyeR", "brow_trans": m + "/Head/Brow",
            "body_dele_trans": B + "/BodyPivot", "birdd_fight": fight, "zhuzi_trans": B + "/Perch"}
    return obj(name, pos=list(pos), rot=[0, yaw, 0], comps=[ctrl, {"class": "Animator", "controller": anim}], children=[
        obj("BodyPivot", children=[obj("BodyPivotChild")]),
        model,
        obj("Perch", pos=[0, -1.9, 0], children=[
            obj("Bar", rot=[0, 0, 90], scale=[0.18, 1.4, 0.18], comps=[mesh("cylinder", [0.45, 0.3, 0.2, 1])]),
            obj("Chain", pos=[0, -2.2, 0], scale=[0.1, 2.2, 0.1], comps=[mesh("cylinder", [0.5, 0.5, 0.55, 1])]),
            obj("Lamp", pos=[0, -4.5, 0], scale=[0.5, 0.5, 0.5], comps=[mesh("sphere", [1, 0.5, 0.3, 1], "unlit", emission=[1, 0.3, 0.1, 1])])]),
    ])


# --- boss 0: the bird behind the seal -------------------------------------------

def boss0():
    x7, y7, z7 = pos_of("P7")
    x0 = 39.0
    link = [slab("B0_L0", (x7 + 6.5, 0, z7)), slab("B0_L1", (x7 + 13, 0.2, z7)), slab("B0_L2", (x0, 0.3, z7)),
            slab("B0_L3", (x0, 0.4, 31.5)), slab("B0_L4", (x0, 0.5, 38)), slab("B0_L5", (x0, 0.6, 41.5), 2.6,
            stand_on_first_time_show_info_str="封印后面是第一只大鸟", hold_time_stand_on_first_time_show_info_str=4)]
    start = slab("B0_Start", (x0, 0.9, 47.5), 3.4, [0.85, 0.3, 0.3, 1], cannot_recolor=True,
                 stand_on_first_time_show_info_str="大鸟来了！\n沿着升起的平台爬到终点", hold_time_stand_on_first_time_show_info_str=5,
                 comps=[{"class": "Boss0_Btn_Ctrl", "temp_platforms_trans": ["/Boss0/B0_T%d" % i for i in range(5)]}],
                 children=[ring([1, 0.4, 0.3, 1], [1, 0.15, 0.1, 1])])
    temps = [slab("B0_T%d" % i, (x0, 1.4 + 0.5 * i, 54 + 6.5 * i), 3.0, [0.95, 0.55, 0.35, 1], pillar=False,
                  cannot_mark_source_platform=True, cannot_recolor=True) for i in range(5)]
    end = slab("B0_End", (x0, 4.2, 86.5), 3.6, [1, 0.85, 0.35, 1], cannot_recolor=True,
               comps=[{"class": "Boss0_End_Platform", "key_obj": "/Boss0/B0_End/SecondKey",
                       "ctrl_ui_obj": HUD + "/Controls", "back_btn_obj": "/BossCanvas/Boss0_Back"}],
               children=[obj("SecondKey", pos=[0, 2.2, 0], scale=[0.28, 1.2, 0.28], comps=[
                   mesh("keycap", [1, 0.85, 0.2, 1], emission=[0.7, 0.45, 0.05, 1]), {"class": "Spin_Around", "degrees_per_second": 70},
                   {"class": "PoP_Action"}], children=[
                   obj("Legend", pos=[0, 0, -1.9], scale=[3.5, 0.8, 3.5], comps=[{"class": "RichText3D", "text": "2", "font_size": 0.7,
                       "face_color": [0.35, 0.18, 0, 1]}])])])
    clean = slab("B0_Clean", (x0 - 6.5, 0.9, 47.5), 3.0, [0.35, 0.7, 0.8, 1], cannot_recolor=True,
                 stand_on_first_time_show_info_str="清理平台：\n收起临时平台，大鸟安静下来", hold_time_stand_on_first_time_show_info_str=4,
                 comps=[{"class": "Clean_Boss0_Platform_Btn", "grid_rend": "/Boss0/B0_Clean/Cage"}],
                 children=[ring([0.5, 0.95, 1, 1], [0.2, 0.7, 0.9, 1]),
                           obj("Cage", pos=[0, 2.2, 0], scale=[1, 4, 1], comps=[mesh("cube", [0.4, 0.85, 1, 0.25], "transparent", emission=[0.1, 0.4, 0.6, 1])])])
    b = bird("Bird0", (x0 + 8, -6, 68), -90, [0.55, 0.3, 0.75, 1], "/Boss0/Bird0")
    area = obj("Boss0", comps=[
        {"class": "Boss0_Ctrl", "m_Birdd_Anim_Ctrl": "/Boss0/Bird0", "aim_trans": ROBOT,
         "boss0_weapon_spawn_trans": "/Boss0/Bird0/Model/Body2/WeaponMouth", "bullet_obj_prefab": "@Mons",
         "weapon_rend": "/Boss0/Bird0/Model/Body2/Weapon"},
        {"class": "AudioSource", "clip": "clips/screech.wav", "volume": 0.7}],
        children=link + [start] + temps + [end, clean, b,
                         sign("Sign", (x0, 3.2, 47.5 + 1.8), "第一只大鸟", 0.7)])
    canvas = obj("BossCanvas", comps=[{"class": "Canvas", "fit_inside": True}], children=[
        button("Boss0_Back", [0.5, 0], [560, 170], [0, 330], "返回大厅", 60, [0.95, 0.62, 0.22, 0.95],
               [bind("/BossCanvas/Boss0_Back:Jump_To_Velu_Pan", "Do_Jump_To_Scene", "0")],
               extra=[{"class": "Jump_To_Velu_Pan"}], active=False)])
    return [area, canvas]


# --- boss 1: the monk ---------------------------------------------------------

def monk():
    robe = [0.85, 0.45, 0.15, 1]
    anim = {"default": "idle", "states": [
        {"name": "idle", "duration": 2, "loop": True, "tracks": [
            {"path": "Model", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0.15, 0]], [2, [0, 0, 0]]]}]},
        {"name": "settle_knock", "duration": 0.8, "tracks": [
            {"path": "Model/ArmR", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.25, [-80, 0, 0]], [0.4, [10, 0, 0]], [0.8, [0, 0, 0]]]},
            {"path": "Model/Fish", "property": "scale", "keys": [[0, [1, 1, 1]], [0.4, [1.3, 0.8, 1.3]], [0.8, [1, 1, 1]]]}]},
    ], "transitions": [{"from": "settle_knock", "to": "idle"}]}
    model = obj("Model", children=[
        obj("Robe", pos=[0, -0.5, 0], scale=[2.2, 1.4, 1.9], comps=[mesh("capsule", robe)]),
        obj("Sash", pos=[0, -0.1, 0], rot=[0, 0, 20], scale=[2.3, 0.22, 2.0], comps=[mesh("keycap", [0.7, 0.1, 0.1, 1])]),
        obj("Head", pos=[0, 1.55, 0], scale=[1.1, 1.1, 1.1], comps=[mesh("sphere", [1, 0.85, 0.7, 1])]),
        obj("EyeL", pos=[-0.22, 1.6, 0.5], scale=[0.2, 0.06, 0.05], comps=[mesh("keycap", [0.1, 0.05, 0.05, 1])]),
        obj("EyeR", pos=[0.22, 1.6, 0.5], scale=[0.2, 0.06, 0.05], comps=[mesh("keycap", [0.1, 0.05, 0.05, 1])]),
        obj("Beads", pos=[0, 0.85, 0.35], rot=[70, 0, 0], scale=[1.1, 0.08, 1.1], comps=[mesh("cylinder", [0.45, 0.2, 0.1, 1])]),
        obj("Fish", pos=[0, 0.2, 1.3], scale=[1, 1, 1], children=[
            obj("Shell", scale=[0.9, 0.6, 0.7], comps=[mesh("sphere", [0.75, 0.2, 0.12, 1], emission=[0.2, 0.03, 0, 1])])]),
        obj("ArmR", pos=[0.8, 0.7, 0.6], children=[
            obj("Stick", pos=[0, 0.3, 0.4], rot=[60, 0, 0], scale=[0.1, 0.6, 0.1], comps=[mesh("cylinder", [0.55, 0.35, 0.2, 1])])]),
    ])
    return model, anim


def boss1():
    x18, y18, z18 = pos_of("P18")
    row = [(x18 - 6.5 * k, 0.3 * k, z18) for k in range(1, 7)]
    link = slab("B1_L0", row[0], stand_on_first_time_show_info_str="前方是和尚的地盘", hold_time_stand_on_first_time_show_info_str=3)
    start = slab("B1_Start", row[1], 3.4, [0.85, 0.3, 0.3, 1], cannot_recolor=True,
                 comps=[{"class": "Boss1_Open_Btn_Ctrl", "temp_platforms_trans": ["/Boss1/B1_T0", "/Boss1/B1_T1"]}],
                 children=[ring([1, 0.4, 0.3, 1], [1, 0.15, 0.1, 1])])
    temps = [slab("B1_T%d" % i, row[2 + i], 3.0, [0.95, 0.55, 0.35, 1], pillar=False, cannot_recolor=True) for i in range(2)]
    close = slab("B1_Close", row[4], 3.2, [0.35, 0.7, 0.8, 1], cannot_recolor=True,
                 stand_on_first_time_show_info_str="打断和尚的敲击！", hold_time_stand_on_first_time_show_info_str=2,
                 comps=[{"class": "Boss1_Close_Btn_Ctrl"}], children=[ring([0.5, 0.95, 1, 1], [0.2, 0.7, 0.9, 1])])
    px, py, pz = row[4]
    pass_p = slab("B1_Pass", (px, py + 0.3, pz + 6.5), 3.4, [1, 0.85, 0.35, 1], cannot_recolor=True,
                  children=[ring([1, 0.95, 0.6, 1], [0.9, 0.7, 0.2, 1])])
    model, anim = monk()
    # Ahead of the close plate and a little to the side, where a portrait view
    # from the row still holds him; he turns to face the row.
    mx, my, mz = row[4]
    mx -= 14
    m = obj("Monk", tag="mons", pos=[mx, 3.0, mz + 6], scale=[1.4, 1.4, 1.4], comps=[
        {"class": "Boss1_Ctrl", "init_pos_ref": "/Boss1/MonkFrom", "aim_trans": ROBOT,
         "boss1_weapon_spawn_trans": "/Boss1/Monk/Mouth", "bullet_obj_prefab": "@Mons", "anim": "/Boss1/Monk",
         "pass_platform_tran": "/Boss1/B1_Pass", "boos2_start_platfprm_obj": "/Boss2/B2_Entry"},
        {"class": "Animator", "controller": anim},
        {"class": "SphereCollider", "radius": 1.6, "center": [0, 0.5, 0], "enabled": False},
        {"class": "AudioSource", "clip": "clips/knock.wav", "volume": 0.8}],
        children=[model, obj("Mouth", pos=[0, 0.3, 2.4])])
    tx, ty, tz = row[3]
    source = obj("Source_B1", pos=[tx, ty + 1.3, tz], scale=[0.7, 0.7, 0.7], comps=[
        mesh("sphere", [1, 0.9, 0.55, 1], "unlit", emission=[1, 0.75, 0.25, 1], floats={"_power": 1}),
        {"class": "SphereCollider", "is_trigger": True, "radius": 0.9},
        {"class": "Lit_Source_Ctrl", "is_once": False, "cannot_info_txt": True}])
    return [obj("Boss1", children=[link, start] + temps + [close, pass_p, m, source, obj("MonkFrom", pos=[mx, 18, mz + 30]),
                                    sign("Sign", (row[1][0], 3, row[1][2] + 1.8), "敲木鱼的和尚", 0.7, rot=[0, -90, 0])])]


# --- boss 2: the bird among the stations ---------------------------------------

def boss2():
    x18, _, z18 = pos_of("P18")
    bx, by, bz = x18 - 6.5 * 5, 1.5, z18 + 6.5   # the pass platform of boss 1
    col = lambda k, y: (bx, y, bz + 6.5 * k)
    ex0, ey0, ez0 = col(1, 1.8)
    entry = slab("B2_Entry", (ex0, ey0, ez0), 3.4, [0.85, 0.3, 0.3, 1], cannot_recolor=True,
                 comps=[{"class": "Boss2_Btn_Ctrl", "my_index": -1, "is_open": False, "boss2_obj": "/Boss2/Area",
                         "direct_info_obj": "/Boss2/B2_Arrow", "direct_info2_obj": "/Boss2/B2_Lock"}],
                 children=[ring([1, 0.4, 0.3, 1], [1, 0.15, 0.1, 1])])
    arrow = obj("B2_Arrow", pos=[ex0, ey0 + 3.6, ez0 + 4.5], active=False, comps=[{"class": "PoP_Action"}], children=[
        sign("Text", (0, 0, 0), "前进", 0.7, (1, 0.6, 0.4, 1))])
    lock = obj("B2_Lock", pos=[ex0, ey0 + 2.2, ez0 + 1.8], children=[sign("Text", (0, 0, 0), "第二只大鸟", 0.6)])
    plate = lambda name, k, y, index, is_open, spawns, colour, text: slab(
        name, col(k, y), 3.2, colour, cannot_recolor=True,
        stand_on_first_time_show_info_str=text, hold_time_stand_on_first_time_show_info_str=2.5,
        comps=[{"class": "Boss2_Btn_Ctrl", "my_index": index, "is_open": is_open, "spawn_platforms_trans": spawns}],
        children=[ring([1, 0.5, 0.3, 1] if is_open else [0.5, 0.95, 1, 1], [1, 0.2, 0.1, 1] if is_open else [0.2, 0.7, 0.9, 1])])
    st0 = plate("B2_St0", 2, 2.1, 0, True, ["/Boss2/Area/B2_A0"], [0.85, 0.35, 0.3, 1], "红色平台会把大鸟引过来")
    a0 = slab("B2_A0", col(3, 2.4), 3.0, [0.95, 0.55, 0.35, 1], pillar=False)
    stop = plate("B2_Stop", 4, 2.7, 0, False, ["/Boss2/Area/B2_A1", "/Boss2/Area/Bonus"], [0.35, 0.7, 0.8, 1], "蓝色平台让大鸟消停")
    a1 = slab("B2_A1", col(5, 3.0), 3.0, [0.95, 0.55, 0.35, 1], pillar=False)
    st1 = plate("B2_St1", 6, 3.3, 1, True, ["/Boss2/Area/B2_A2"], [0.85, 0.35, 0.3, 1], "大鸟又追来了！")
    ex, ey, ez = col(6, 3.3)
    a2 = slab("B2_A2", (ex + 6.5, 3.6, ez), 3.0, [0.95, 0.55, 0.35, 1], pillar=False)
    end = slab("B2_End", (ex + 13, 3.9, ez), 3.6, [1, 0.85, 0.35, 1], cannot_recolor=True,
               comps=[{"class": "Boss2_End_Platform", "boss0_grid_obj": "/Course/Boss0_Area/Grid"}],
               children=[ring([1, 0.95, 0.6, 1], [0.9, 0.7, 0.2, 1])])
    # Bonus boxes come with the stop plate's row: a reward for calming the bird.
    bx0, by0, bz0 = col(4, 2.7)
    boxes = [obj("Box%d" % i, pos=[(i - 1) * 1.2, 0, 0], rot=[0, 180 + (i - 1) * 30, 0], scale=[0.6, 0.6, 0.6], comps=[
        mesh("keycap", [0.4, 1, 0.6, 1], emission=[0.15, 0.6, 0.3, 1]),
        {"class": "Rigidbody", "mass": 0.2, "use_gravity": False, "drag": 0, "angular_drag": 0.5},
        {"class": "SphereCollider", "is_trigger": True, "radius": 0.9},
        {"class": "Bonus_Box", "can_hit": True}], children=[
        obj("Ribbon", scale=[1.05, 0.2, 1.05], comps=[mesh("keycap", [1, 0.85, 0.3, 1], emission=[0.5, 0.35, 0, 1])])]) for i in range(3)]
    bonus = obj("Bonus", pos=[bx0 + 2.5, by0 + 3, bz0], children=boxes, active=False)
    # Ahead of the path and above it, where the robot on its way sees the bird.
    stations = [obj("Station0", pos=[bx - 3.5, 8, bz + 6.5 * 4.5]), obj("Station1", pos=[ex + 22, 8.5, ez + 3.5])]
    area = obj("Area", active=False, children=[st0, a0, stop, a1, st1, a2, end, bonus] + stations)
    b = bird("Bird2", (bx - 3.5, 8, bz + 6.5 * 4.5), 180, [0.25, 0.55, 0.75, 1], "/Boss2/Bird2")
    ctrl = obj("Boss2_Ctrl", comps=[
        {"class": "Boss2_Ctrl", "three_pos_trans": ["/Boss2/Area/Station0", "/Boss2/Area/Station1"],
         "m_Birdd_Anim_Ctrl": "/Boss2/Bird2", "aim_trans": ROBOT,
         "boss0_weapon_spawn_trans": "/Boss2/Bird2/Model/Body2/WeaponMouth", "bullet_obj_prefab": "@Mons",
         "weapon_rend": "/Boss2/Bird2/Model/Body2/Weapon"},
        {"class": "AudioSource", "clip": "clips/screech.wav", "volume": 0.7}])
    # Once boss 1 is passed for good its pass platform stays hidden: a side way
    # from the course leads to the entry plate instead.
    x20, _, z20 = pos_of("P20")
    way = [slab("B2_W%d" % k, (x20 - 6.5 * (k + 1), 0.3 * (k + 1), z20), 3.0, [0.45, 0.5, 0.72, 1]) for k in range(4)]
    return [obj("Boss2", children=[entry, arrow, lock, area, b, ctrl] + way)]


# --- gadgets --------------------------------------------------------------------

def gadgets():
    x24, y24, z24 = pos_of("P24")
    z = z24
    g = "/Gadgets/"
    bb0 = slab("G_Btn0", (x24 + 6.5, 0, z), 3.0, [0.9, 0.75, 0.3, 1], pillar=False, cannot_recolor=True,
               stand_on_first_time_show_info_str="按钮板：\n站稳后会把你送到另一块板的位置", hold_time_stand_on_first_time_show_info_str=4,
               comps=[{"class": "Rigidbody", "mass": 40, "use_gravity": False, "drag": 8, "constraints": 116},
                      {"class": "Button_Board", "canvas_obj": HUD + "/Controls", "do_switch_pos": True, "switch_aim_trans": g + "G_Btn1"}],
               children=[ring([1, 0.95, 0.5, 1], [0.8, 0.6, 0.1, 1])])
    bb1 = slab("G_Btn1", (x24 + 13, 0, z), 3.0, [0.9, 0.75, 0.3, 1], pillar=False, cannot_recolor=True,
               comps=[{"class": "Rigidbody", "mass": 40, "use_gravity": False, "drag": 8, "constraints": 116},
                      {"class": "Button_Board", "canvas_obj": HUD + "/Controls", "switch_aim_trans": g + "G_Btn0"}],
               children=[ring([1, 0.95, 0.5, 1], [0.8, 0.6, 0.1, 1])])
    # The melon fountain stands beyond the moving board, in view along the row.
    sx, sz = x24 + 32, z + 5
    shooter = obj("Shooter", pos=[sx, 0.8, sz], rot=[335, 180, 0], scale=[0.9, 0.9, 1.4], comps=[
        mesh("keycap_squash", [0.35, 0.55, 0.35, 1], emission=[0.05, 0.2, 0.05, 1]),
        {"class": "Shoter", "bullet": "@Watermelon", "m_Button_Board0": g + "G_Btn0", "m_Button_Board1": g + "G_Btn1",
         "power": 7.5, "rot_tim": 0.4, "fire_type": 1, "shot_life": 7}])
    base_ = obj("ShooterBase", pos=[sx, 0.1, sz], scale=[1.4, 0.6, 1.4], comps=[mesh("cylinder", [0.25, 0.3, 0.3, 1])])
    springs = [obj("Spring%d" % i, tag="button", pos=[sx, -0.2, sz - 4 - 2.2 * i], scale=[2.6, 0.6, 2.2], comps=[
        mesh("keycap_squash", [0.95, 0.4, 0.5, 1], emission=[0.3, 0.05, 0.1, 1]),
        {"class": "BoxCollider", "size": [1, 1, 1], "bounciness": 0.2}]) for i in range(2)]
    tb = slab("G_Timed", (x24 + 19.5, 0, z), 3.0, [0.55, 0.85, 0.95, 1], pillar=False, cannot_recolor=True,
              stand_on_first_time_show_info_str="计时板：时间到了会掉下去", hold_time_stand_on_first_time_show_info_str=2,
              comps=[{"class": "Time_Board", "time": 3}])
    warn = obj("G_FallGlow", pos=[x24 + 19.5, -4, z], comps=[
        mesh("plane", [0.4, 0.8, 1, 0.35], "transparent", emission=[0.1, 0.4, 0.7, 1]),
        {"class": "BoxCollider", "is_trigger": True, "size": [1, 3, 1]},
        {"class": "Drop_Manager", "cannot_drop_ctrl": True}], scale=[5, 1, 5])
    mv = slab("G_Mover", (x24 + 26, 0, z), 3.0, [0.75, 0.55, 0.95, 1], pillar=False, cannot_recolor=True,
              comps=[{"class": "Rigidbody", "is_kinematic": True, "use_gravity": False},
                     {"class": "Move_Board", "pos0_trans": g + "G_MoverA", "pos1_trans": g + "G_MoverB", "speed_fac": 0.5}])
    ends = [obj("G_MoverA", pos=[x24 + 26, 0, z], scale=[0.4, 0.4, 0.4], comps=[mesh("sphere", [1, 1, 1, 1])]),
            obj("G_MoverB", pos=[x24 + 26, 0, z + 9], scale=[0.4, 0.4, 0.4], comps=[mesh("sphere", [1, 1, 1, 1])])]
    rail = obj("G_Rail", pos=[x24 + 26, -0.45, z + 4.5], scale=[0.15, 0.1, 9], comps=[mesh("cube", [0.6, 0.5, 0.9, 1], emission=[0.2, 0.1, 0.4, 1])])
    goal = slab("G_Goal", (x24 + 26, 0.4, z + 15.5), 3.4, [0.45, 0.85, 0.6, 1], cannot_recolor=True,
                stand_on_first_time_show_info_str="机关全部通过！", hold_time_stand_on_first_time_show_info_str=3,
                children=[obj("Crystal%d" % i, pos=[-1.1 + 1.1 * i, 1.6, 0], rot=[0, 45, 45], scale=[0.5, 0.5, 0.5],
                              comps=[mesh("cube", [0.6, 1, 0.9, 1], "unlit", emission=[0.3, 0.9, 0.8, 1]), {"class": "PoP_Action"}])
                          for i in range(3)])
    gx, gy, gz = x24 + 26, 0.4, z + 15.5
    source = obj("Source_Goal", pos=[gx, gy + 1.3, gz + 1.2], scale=[0.7, 0.7, 0.7], comps=[
        mesh("sphere", [1, 0.9, 0.55, 1], "unlit", emission=[1, 0.75, 0.25, 1], floats={"_power": 1}),
        {"class": "SphereCollider", "is_trigger": True, "radius": 0.9},
        {"class": "Lit_Source_Ctrl", "is_once": False, "cannot_info_txt": False}])
    signs = [sign("SignShooter", (sx, 2.6, sz + 0.5), "西瓜发射器", 0.6, rot=[0, 90, 0])]
    return [obj("Gadgets", children=[bb0, bb1, shooter, base_] + springs + [tb, warn, mv] + ends + [rail, goal, source] + signs)]


def templates():
    return [
        obj("BirddShot", scale=[0.45, 0.45, 0.45], comps=[
            mesh("sphere", [1, 0.35, 0.25, 1], emission=[1, 0.2, 0.05, 1]),
            {"class": "Rigidbody", "mass": 0.15, "use_gravity": False, "drag": 0},
            {"class": "SphereCollider", "radius": 0.5}]),
        obj("Watermelon", scale=[0.7, 0.62, 0.62], comps=[
            mesh("sphere", [0.2, 0.62, 0.22, 1], emission=[0.02, 0.1, 0.02, 1]),
            {"class": "Rigidbody", "mass": 0.5, "use_gravity": True, "drag": 0.05},
            {"class": "SphereCollider", "radius": 0.5, "bounciness": 0.1},
            {"class": "Shot_Watermelon"}], children=[
            obj("Stripe%d" % i, rot=[0, 45 * i, 0], scale=[1.02, 1.02, 0.12], comps=[mesh("sphere", [0.08, 0.3, 0.1, 1])]) for i in range(4)]),
    ]


def main():
    write(os.path.join(PIECES, "boss_templates.json"), {"objects": templates()})
    write(os.path.join(PIECES, "boss0.json"), {"objects": boss0()})
    write(os.path.join(PIECES, "boss1.json"), {"objects": boss1()})
    write(os.path.join(PIECES, "boss2.json"), {"objects": boss2()})
    write(os.path.join(PIECES, "gadgets.json"), {"objects": gadgets()})


if __name__ == "__main__":
    main()
