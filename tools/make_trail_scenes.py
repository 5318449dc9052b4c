#!/usr/bin/env python3
"""Writes the trail game's two scene descriptions, scenes/trail0.json (title)
and scenes/trail1.json (the course). Run from the tree's root after editing."""
import json
import math

PAD_LAYER = 9


def comp(cls, **fields):
    d = {"class": cls}
    d.update(fields)
    return d


def obj(name, pos=None, rot=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    if pos is not None:
        o["position"] = pos
    if rot is not None:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def lit(color, emission=None, **more):
    m = {"shader": "lit", "color": color}
    if emission:
        m["emission"] = emission
    m.update(more)
    return m


def box(name, pos, size, color, rot=None, solid=True, emission=None):
    comps = [comp("MeshRenderer", mesh="cube", material=lit(color, emission))]
    if solid:
        comps.append(comp("BoxCollider"))
    return obj(name, pos, rot, size, comps)


def pillar(name, pos, radius, height, color):
    return obj(name, [pos[0], height / 2, pos[1]], None, [radius * 2, height / 2, radius * 2],
               [comp("MeshRenderer", mesh="cylinder", material=lit(color)), comp("CapsuleCollider", radius=0.5, height=2)])


def rect(anchor, pos, size, pivot=(0.5, 0.5)):
    return comp("UIRect", anchor=list(anchor), pivot=list(pivot), anchored_position=list(pos), size=list(size))


def label(name, text, anchor, pos, size, font, color, active=True, align=None, back=None):
    l = comp("UILabel", text=text, font_size=font, color=color)
    if align is not None:
        l["alignment"] = align
    plate = [comp("UIImage", color=back, raycast_target=False)] if back else []
    o = obj(name, components=[rect(anchor, pos, size)] + plate + [l])
    if not active:
        o["active"] = False
    return o


def button(name, text, anchor, pos, size, color, bindings, font=40, text_color=(1, 1, 1, 1), active=True):
    o = obj(name, components=[rect(anchor, pos, size), comp("UIImage", color=color), comp("UIButton", on_click=bindings)],
            children=[label("Label", text, (0.5, 0.5), (0, 0), size, font, list(text_color))])
    if not active:
        o["active"] = False
    return o


def bind(target, op, arg=None):
    b = {"target": target, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def settings(sky_top, horizon, ambient, fog_color, fog_start, fog_end):
    return [
        obj("Settings", components=[
            comp("RenderSettings", ambient=ambient, fog=True, fog_color=fog_color, fog_start=fog_start, fog_end=fog_end,
                 sky={"shader": "sky", "colors": {"_SkyColor": sky_top, "_HorizonColor": horizon}}),
        ]),
        obj("Sun", rot=[48, -35, 0], components=[comp("Light", color=[1, 0.95, 0.86, 1], intensity=1.05)]),
    ]


def landscape(rng_seed=7):
    """The valley both scenes show: ground, hills around, a lake, trees."""
    # Wide enough that its edge is lost in the fog from anywhere a craft can fly.
    objs = [box("Ground", [0, -0.5, 0], [1600, 1, 1600], [0.42, 0.62, 0.36, 1])]
    hills = []
    for i in range(18):
        a = i / 18 * math.tau
        r = 92 + (i * 37 % 11)
        h = 10 + (i * 53 % 17)
        hills.append(obj(f"Hill{i}", [round(math.cos(a) * r, 2), h * 0.35, round(math.sin(a) * r, 2)], [0, i * 23 % 90, 0],
                         [26, h, 22], [comp("MeshRenderer", mesh="sphere",
                                            material=lit([0.33 + (i % 3) * 0.04, 0.5 + (i % 4) * 0.03, 0.34, 1]))]))
    objs.append(obj("Hills", children=hills))
    objs.append(obj("Lake", [-30, 0.02, 10], None, [30, 0.02, 18],
                    [comp("MeshRenderer", mesh="cylinder", material=lit([0.3, 0.55, 0.8, 1], [0.02, 0.06, 0.12, 1]))]))
    trees = []
    spots = [(-50, -30), (-44, -18), (-58, 6), (48, -28), (55, -6), (42, 22), (-20, 52), (18, 58), (60, 40), (-62, 38),
             (-12, -58), (30, -60), (66, 12), (-66, -10)]
    for i, (x, z) in enumerate(spots):
        trees.append(obj(f"Tree{i}", [x, 0, z], children=[
            obj("Trunk", [0, 1.2, 0], None, [0.6, 1.2, 0.6], [comp("MeshRenderer", mesh="cylinder", material=lit([0.45, 0.3, 0.18, 1]))]),
            obj("Crown", [0, 3.6, 0], None, [3.2, 3.6, 3.2], [comp("MeshRenderer", mesh="sphere", material=lit([0.2, 0.48, 0.24, 1]))]),
        ]))
    objs.append(obj("Trees", children=trees))
    return objs


def host(name, pos, rot, active=True, with_ctrl=True):
    """The host character: a round figure whose head turns on its own bone."""
    comps = [comp("Mr_Oro_Ctrl", head_bone_trans=f"/{name}/Head")] if with_ctrl else []
    o = obj(name, pos, rot, [1, 1, 1], comps, children=[
        obj("Body", [0, 2.2, 0], None, [2.6, 3.0, 2.2], [comp("MeshRenderer", mesh="sphere", material=lit([0.95, 0.55, 0.2, 1]))]),
        obj("Belly", [0, 2.0, 0.75], None, [1.7, 2.0, 0.9], [comp("MeshRenderer", mesh="sphere", material=lit([1, 0.88, 0.7, 1]))]),
        obj("Head", [0, 4.4, 0], None, [1, 1, 1], children=[
            obj("Skull", [0, 0, 0], None, [2.2, 2.0, 2.0], [comp("MeshRenderer", mesh="sphere", material=lit([0.97, 0.62, 0.25, 1]))]),
            obj("EyeL", [-0.45, 0.25, 0.85], None, [0.42, 0.5, 0.3], [comp("MeshRenderer", mesh="sphere", material=lit([1, 1, 1, 1]))]),
            obj("EyeR", [0.45, 0.25, 0.85], None, [0.42, 0.5, 0.3], [comp("MeshRenderer", mesh="sphere", material=lit([1, 1, 1, 1]))]),
            obj("PupilL", [-0.45, 0.22, 1.0], None, [0.2, 0.26, 0.12], [comp("MeshRenderer", mesh="sphere", material=lit([0.1, 0.1, 0.15, 1]))]),
            obj("PupilR", [0.45, 0.22, 1.0], None, [0.2, 0.26, 0.12], [comp("MeshRenderer", mesh="sphere", material=lit([0.1, 0.1, 0.15, 1]))]),
            obj("Beak", [0, -0.25, 1.0], [90, 0, 0], [0.35, 0.4, 0.35], [comp("MeshRenderer", mesh="cylinder", material=lit([1, 0.8, 0.2, 1]))]),
            obj("Hat", [0, 1.0, 0], None, [1.6, 0.5, 1.6], [comp("MeshRenderer", mesh="cylinder", material=lit([0.25, 0.3, 0.6, 1]))]),
        ]),
        obj("FootL", [-0.7, 0.25, 0.3], None, [0.8, 0.5, 1.1], [comp("MeshRenderer", mesh="sphere", material=lit([1, 0.8, 0.2, 1]))]),
        obj("FootR", [0.7, 0.25, 0.3], None, [0.8, 0.5, 1.1], [comp("MeshRenderer", mesh="sphere", material=lit([1, 0.8, 0.2, 1]))]),
    ])
    if not active:
        o["active"] = False
    return o


def craft_body(color):
    """The look of a craft (after its 8 ring nodes)."""
    return [
        obj("Hull", [0, 0, 0.1], None, [0.5, 0.36, 1.3], [comp("MeshRenderer", mesh="sphere", material=lit(color))]),
        obj("Wings", [0, -0.02, -0.1], None, [1.6, 0.06, 0.45], [comp("MeshRenderer", mesh="cube", material=lit([0.92, 0.92, 0.96, 1]))]),
        obj("Fin", [0, 0.22, -0.45], None, [0.06, 0.34, 0.3], [comp("MeshRenderer", mesh="cube", material=lit([0.92, 0.92, 0.96, 1]))]),
        obj("Cockpit", [0, 0.14, 0.35], None, [0.3, 0.2, 0.45],
            [comp("MeshRenderer", mesh="sphere", material=lit([0.4, 0.8, 1, 1], [0.1, 0.3, 0.45, 1]))]),
        obj("Engine", [0, 0, -0.6], None, [0.22, 0.22, 0.12],
            [comp("MeshRenderer", mesh="sphere", material=lit([1, 0.7, 0.3, 1], [1.2, 0.6, 0.15, 1]))]),
    ]


def hero_template():
    # Ring nodes, children 0..7: the corners of a flat square tube behind the
    # craft, each corner twice (node k + 4 sits on node k), so that the bands
    # node i - node i + 5 and node 3 - node 4 are its four sides.
    w, h, z = 0.26, 0.06, -0.95
    corners = [(-w, h), (w, h), (w, -h), (-w, -h)]
    nodes = [obj(f"Node{k}", [corners[k % 4][0], corners[k % 4][1], z]) for k in range(8)]
    return obj("Hero", components=[
        comp("Rigidbody", use_gravity=False, angular_drag=0),
        comp("SphereCollider", radius=0.42, center=[0, 0, 0.25], is_trigger=True),
        comp("Ship_Ctrl", has_Record_And_Replay=True),
        comp("Hero_Collide"),
    ], children=nodes + craft_body([0.95, 0.35, 0.3, 1]))


def trail_template():
    return obj("Trail", components=[
        comp("MeshRenderer", material=lit([1, 1, 1, 1], [0.3, 0.3, 0.3, 1], cull="off")),
        comp("GrowingMeshCollider"),
        comp("Trail_Ctrl"),
    ])


def target_template():
    beads = []
    for i in range(12):
        a = i / 12 * math.tau
        beads.append(obj(f"Bead{i}", [round(math.cos(a) * 1.6, 3), round(math.sin(a) * 1.6, 3), 0], None, [0.42, 0.42, 0.42],
                         [comp("MeshRenderer", mesh="sphere", material=lit([1, 0.82, 0.2, 1], [0.9, 0.6, 0.05, 1]))]))
    return obj("Target", components=[
        comp("SphereCollider", radius=1.7),
        comp("Ring_Self_Scal"),
    ], children=beads + [
        obj("Glow", [0, 0, 0], [90, 0, 0], [2.6, 0.02, 2.6],
            [comp("MeshRenderer", mesh="cylinder", material={"shader": "transparent", "color": [1, 0.9, 0.4, 0.35], "cull": "off"})]),
    ])


def course():
    """Obstacles around a corridor from the start line to the targets:
    pillars and blocks on both sides, high gates across it."""
    o = []
    pillars = [(-12, -18, 1.2, 16), (11, -12, 1.0, 20), (-10, -2, 1.4, 12), (12, 4, 1.1, 22), (-14, 8, 1.3, 18),
               (9, 16, 1.0, 14), (-9, 24, 1.2, 24), (16, 22, 1.3, 16), (-20, 26, 1.0, 20), (24, 12, 1.2, 18),
               (-18, -30, 1.1, 14), (18, -28, 1.2, 18)]
    colors = [[0.85, 0.85, 0.9, 1], [0.75, 0.8, 0.9, 1], [0.9, 0.82, 0.74, 1]]
    for i, (x, z, r, hgt) in enumerate(pillars):
        o.append(pillar(f"Pillar{i}", (x, z), r, hgt, colors[i % 3]))
    gates = [(0, 15, -6, 0), (0, 17, 14, 8), (2, 16, 30, -10)]
    for i, (x, y, z, yaw) in enumerate(gates):
        g = obj(f"Gate{i}", [x, 0, z], [0, yaw, 0], children=[
            box("PostL", [-8, y / 2, 0], [1, y, 1], [0.55, 0.35, 0.6, 1]),
            box("PostR", [8, y / 2, 0], [1, y, 1], [0.55, 0.35, 0.6, 1]),
            box("Beam", [0, y + 0.5, 0], [17, 1, 1], [0.7, 0.45, 0.75, 1]),
        ])
        o.append(g)
    blocks = [(-12, 11, 6, 3), (12, 15, 18, 2.5), (-14, 6, 30, 3), (13, 18, 34, 2), (0, 22, 20, 3)]
    for i, (x, y, z, s) in enumerate(blocks):
        o.append(box(f"Block{i}", [x, y, z], [s, s, s], [0.35, 0.6, 0.85, 1], rot=[15 * i, 30 * i, 0],
                     emission=[0.03, 0.08, 0.12, 1]))
    starts = []
    for k in range(15):
        col, row = k % 5, k // 5
        # Every column clears the gates' posts (x = ±8, and 2 ± 8 turned at
        # the last gate): flown straight, no start ends on a post.
        starts.append(obj(f"Start{k}", [[0, -4, 4, -2, 2][col], 8 + row * 3, -40]))
    o.append(obj("Starts", children=starts))
    o.append(obj("StartPad", [0, 0.1, -40], None, [20, 0.2, 6], [comp("MeshRenderer", mesh="cube", material=lit([0.5, 0.56, 0.68, 1]))]))
    o.append(obj("Start", [0, 8, -40]))
    o.append(obj("Goal0", [0, 12, 40], [0, 0, 0]))
    o.append(obj("Goal1", [-4, 4, 40], [0, 0, 0]))
    o.append(obj("Goal2", [4, 10, 42], [0, 0, 0]))
    o.append(obj("Goal3", [-10, 9, 38], [0, -20, 0]))
    o.append(obj("Goal4", [10, 6, 36], [0, 20, 0]))
    # Unseen walls and a ceiling well outside the course, lost in the fog: a
    # craft flown away ends its try there instead of flying on for ever.
    fence = [("North", [0, 60, 160], [340, 120, 2]), ("South", [0, 60, -160], [340, 120, 2]),
             ("East", [160, 60, 0], [2, 120, 340]), ("West", [-160, 60, 0], [2, 120, 340]),
             ("Ceiling", [0, 110, 0], [340, 2, 340])]
    o.append(obj("Fence", children=[obj(n, p, None, sz, [comp("BoxCollider")]) for n, p, sz in fence]))
    return obj("Course", children=o)


def pads():
    """The four control pads and the leg that presses them, seen by their own
    camera far below the course, drawn over the view."""
    pad_defs = [("left", (-7.3, -3.2), "左"), ("right", (-5.0, -3.2), "右"), ("up", (6.2, -2.0), "上"), ("down", (6.2, -4.0), "下")]
    items = []
    for name, (x, y), text in pad_defs:
        items.append(obj(name, [x, y, 0], None, [1.9, 1.6, 0.4], [
            comp("MeshRenderer", mesh="cube", material={"shader": "transparent", "color": [0.15, 0.2, 0.35, 0.45]}),
            comp("BoxCollider", is_trigger=True),
            comp("Collision_Btn_Ctrl"),
        ], layer=PAD_LAYER, children=[
            obj("Text", [0, 0, -0.6], None, [0.55, 0.65, 1], [comp("TextMesh", text=text, character_size=0.08, font_size=96, color=[1, 1, 1, 1])],
                layer=PAD_LAYER),
        ]))
    return [
        obj("PadCam", [0, -1000, -10], components=[
            comp("Camera", orthographic=True, orthographic_size=5, depth=1, clear=2, culling_mask=1 << PAD_LAYER, near_clip=0.1, far_clip=40),
        ]),
        obj("Pads", [0, -1000, 0], children=items, layer=PAD_LAYER),
        obj("Leg", [0, -1030, 0], None, [0.3, 0.3, 0.3], [
            comp("Rigidbody", use_gravity=False),
            comp("SphereCollider", radius=0.5, is_trigger=True),
            comp("MeshRenderer", mesh="sphere", material={"shader": "transparent", "color": [1, 0.9, 0.3, 0.7]}),
            comp("Pad_Finger", pad_cam="/PadCam:Camera", plane_distance=10),
        ], tag="leg", layer=PAD_LAYER),
        obj("KeyPads", components=[comp("Key_Pad_Ctrl", up_pad="/Pads/up", left_pad="/Pads/left", down_pad="/Pads/down",
                                        right_pad="/Pads/right")]),
    ]


def mask():
    return obj("Mask", components=[rect((0.5, 0.5), (0, 0), (4000, 4000)), comp("UIImage", color=[0, 0, 0, 1], raycast_target=False)])


def main_scene():
    canvas_children = [
        # On a plate: it stands over gate beams and white pillars.
        label("TryLabel", "第 1 架", (0.5, 1), (0, -50), (560, 70), 44, [1, 1, 1, 1], back=[0.06, 0.08, 0.14, 0.55]),
        # The controls on a dark plate at the foot of the view, between the
        # pads: the ring a try flies to hangs in the upper half.
        obj("Hint", components=[rect((0.5, 0), (0, 44), (900, 84)), comp("UIImage", color=[0.06, 0.08, 0.14, 0.55], raycast_target=False)],
            children=[
                label("Line0", "「左」「右」转向 ·「上」「下」抬头与俯冲（键盘 A D W S）", (0.5, 0.5), (0, 19), (880, 36), 27, [1, 1, 1, 1]),
                label("Line1", "拖动屏幕转动视角 · 飞进金环，别撞上任何尾迹！", (0.5, 0.5), (0, -20), (880, 36), 27, [1, 0.9, 0.55, 1]),
            ]),
        button("BackBtn", "返回", (0, 1), (110, -60), (180, 80), [0.2, 0.25, 0.35, 0.85], [bind("/Canvas:Black_Mask", "Lerp_To_Scene", "0")]),
        button("PauseBtn", "暂停", (1, 1), (-100, -60), (160, 76), [0.25, 0.45, 0.7, 0.9], [bind("/Recorder:Record_And_Replay", "Is_Pause")], font=36),
        button("ResumeBtn", "继续", (1, 1), (-100, -150), (160, 76), [0.25, 0.6, 0.45, 0.9], [bind("/Recorder:Record_And_Replay", "Resume")], font=36),
        button("GiveUpBtn", "重飞", (1, 1), (-100, -240), (160, 76), [0.75, 0.4, 0.25, 0.9], [bind("/Recorder:Record_And_Replay", "Is_Dead")], font=36),
        button("NewGameBtn", "新游戏", (1, 1), (-100, -330), (160, 76), [0.55, 0.35, 0.65, 0.9], [bind("/Spawner:Hero_Spawner", "New_Game")], font=36),
        button("CleanBtn", "清空", (1, 1), (-100, -420), (160, 76), [0.45, 0.45, 0.5, 0.9], [bind("/Recorder:Record_And_Replay", "Clean_Old_Heros")], font=36),
        # Clear of the 右 pad, so that its handle at rest can be grabbed.
        obj("TimeSlider", active=False, components=[
            rect((0.5, 0), (0, 150), (700, 56)), comp("UIImage", color=[1, 1, 1, 0.35]),
            comp("UISlider", min_value=0, max_value=1, handle="/Canvas/TimeSlider/Handle"),
            comp("PointerRelay", on_pointer_down=[bind("/Recorder:Record_And_Replay", "Slider_Point_Action", True),
                                                  bind("/CamRig:Trail_Cam_Ctrl", "Is_Touch_Slider", True)],
                 on_pointer_up=[bind("/Recorder:Record_And_Replay", "Slider_Point_Action", False),
                                bind("/CamRig:Trail_Cam_Ctrl", "Is_Touch_Slider", False)]),
        ], children=[
            obj("Handle", components=[rect((0, 0.5), (0, 0), (70, 90)), comp("UIImage", color=[1, 0.85, 0.3, 1])]),
            label("Outcome", "", (0.5, 1), (0, 104), (900, 56), 38, [1, 0.9, 0.4, 1]),
            label("Caption", "向右拖动时间条，倒回时间；松手过七成自动倒回到起点", (0.5, 1), (0, 44), (1100, 50), 30, [1, 1, 1, 1]),
        ]),
        mask(),
    ]
    objects = settings([0.28, 0.52, 0.88, 1], [0.86, 0.9, 0.95, 1], [0.5, 0.52, 0.58, 1], [0.82, 0.87, 0.93, 1], 60, 200)
    objects += [
        obj("Physics", components=[comp("PhysicsSettings", gravity=[0, -9.81, 0], ignored_layer_pairs=[[PAD_LAYER, 0]])]),
        obj("Recorder", components=[comp("Record_And_Replay", time_slider="/Canvas/TimeSlider", outcome_label="/Canvas/TimeSlider/Outcome", do_has_trail=True, trail_obj="@Trail")]),
        obj("Main Camera", [0, 14, -56], [15, 0, 0], tag="MainCamera", components=[
            comp("Camera", is_main=True, clear=0, field_of_view=60, near_clip=0.2, far_clip=500, culling_mask=-1 & ~(1 << PAD_LAYER)),
        ]),
        obj("CamPivot", [0, 8, -40], [24, 0, 0], children=[obj("Goal", [0, 0, -12])]),
        obj("CamRig", components=[comp("Trail_Cam_Ctrl", cam_trans="/Main Camera", cam_dele_root="/CamPivot",
                                       cam_dele_trans="/CamPivot/Goal", motion_type=0)]),
        obj("Spawner", components=[comp("Hero_Spawner", hero_prefab="@Hero", target_prefab="@Target", start_trans="/Course/Start",
                                        target_points=[f"/Course/Goal{i}" for i in range(5)],
                                        start_points=[f"/Course/Starts/Start{k}" for k in range(15)],
                                        hero_colors=[[0.95, 0.35, 0.3, 1], [0.3, 0.7, 0.95, 1], [0.45, 0.85, 0.4, 1],
                                                     [0.95, 0.75, 0.25, 1], [0.75, 0.45, 0.9, 1], [0.3, 0.9, 0.8, 1]],
                                        try_label="/Canvas/TryLabel")]),
        obj("Esc", components=[comp("Escape_Button", button="/Canvas/BackBtn")]),
    ]
    objects += landscape()
    objects.append(course())
    objects.append(host("MrOro", [34, 0, 8], [0, -70, 0]))
    objects += pads()
    objects.append(obj("Canvas", components=[comp("Canvas", reference_resolution=[1920, 1080], match=0.5), comp("Black_Mask", black_mask="/Canvas/Mask")],
                       children=canvas_children))
    return {"comment": "The trail game: the course, its craft and their trails.", "landscape": True, "fixed_dt": 0.02,
            "templates": [hero_template(), trail_template(), target_template()], "objects": objects}


def title_scene():
    texts = ["很久很久以前……", "天空中只有一条航线", "每一次起飞", "都会在天上留下一道尾迹",
             "我是奥罗先生", "你的每一次尝试", "都会陪你再飞一遍", "避开它们，飞进金环吧！"]
    # Texts 2 and 3, and 5 and 6, are shown together: one line above the
    # other; the last one joins 5 and 6 at the top.
    ys = [-300, -300, -250, -370, 300, -250, -370, 330]
    text_objs = [label(f"Text{i}", t, (0.5, 0.5), (0, ys[i]), (1600, 110), 68 if i != 7 else 76,
                       [1, 1, 1, 1], active=False) for i, t in enumerate(texts)]
    canvas_children = text_objs + [
        obj("StartPage", components=[rect((0.5, 0.5), (0, 0), (1920, 1080)), comp("UIImage", color=[0.08, 0.12, 0.22, 0.55]),
                                     comp("UIButton", on_click=[bind("/Title:Title_Scene", "Start_Page")])],
            children=[
                label("Title", "尾迹飞行", (0.5, 0.5), (0, 120), (1400, 220), 180, [1, 0.9, 0.5, 1]),
                label("Sub", "每一次飞行都会留下尾迹", (0.5, 0.5), (0, -30), (1400, 80), 52, [1, 1, 1, 0.9]),
            ]),
        label("CanStartText", "点击任意处开始", (0.5, 0), (0, 160), (900, 80), 56, [1, 1, 1, 1], active=False),
        button("LoadBtn", "开始飞行", (1, 0), (-200, 110), (300, 110), [0.95, 0.7, 0.2, 0.95], [bind("/Title:Title_Scene", "Load_Scene", "trail1")],
               font=50, text_color=(0.2, 0.12, 0.05, 1), active=False),
        button("BackBtn", "返回", (0, 1), (110, -60), (180, 80), [0.2, 0.25, 0.35, 0.85], [bind("/Title:Title_Scene", "Load_Scene", "0")]),
    ]
    anchors = [
        ("C1", [0, 30, -140], [8, 0, 0]),
        ("C2", [-40, 12, -20], [5, 60, 0]),
        ("C3", [10, 6, -12], [-12, 10, 0]),
        # The host grows facing away and turns to these two: they look back at it.
        ("C4", [17, 5, 28], [6, 187, 0]),
        ("C5", [4, 7, 36], [7.7, 160.3, 0]),
    ]
    objects = settings([0.95, 0.55, 0.4, 1], [1, 0.85, 0.65, 1], [0.55, 0.5, 0.5, 1], [0.98, 0.82, 0.7, 1], 80, 260)
    objects += [
        obj("TitleCam", [0, 30, -140], [8, 0, 0], tag="MainCamera", components=[
            comp("Camera", is_main=True, clear=0, field_of_view=60, near_clip=0.2, far_clip=1000)]),
        obj("Anchors", children=[obj(n, p, r) for n, p, r in anchors]),
        obj("Title", components=[comp("Title_Scene", can_start_text_obj="/Canvas/CanStartText", start_page_btn_obj="/Canvas/StartPage",
                                      cam_trans="/TitleCam", cam="/TitleCam:Camera", mr_oro_trans="/MrOro",
                                      c1_anchor_trans="/Anchors/C1", c2_anchor_trans="/Anchors/C2", c3_anchor_trans="/Anchors/C3",
                                      c4_anchor_trans="/Anchors/C4", c5_anchor_trans="/Anchors/C5",
                                      load_main_scene_btn="/Canvas/LoadBtn",
                                      text_sprite_rends=[f"/Canvas/Text{i}:UILabel" for i in range(8)])]),
        obj("Esc", components=[comp("Escape_Button", button="/Canvas/BackBtn")]),
    ]
    objects += landscape()
    # Authored facing the camera of the last shots. The head's behaviour sits
    # on an object live from the start, so the facing it keeps is this one,
    # not the turned-away pose the cinematic shows the host in first.
    objects.append(host("MrOro", [14, 0, 8], [0, 0, 0], active=False, with_ctrl=False))
    objects.append(obj("MrOroLook", components=[comp("Mr_Oro_Ctrl", head_bone_trans="/MrOro/Head")]))
    # A craft passes through the shots on its own, rolling slowly.
    objects.append(obj("Passer", [-60, 16, -30], [0, 70, 0], components=[comp("Fly_Ctrl", speed=0.12, z_axis_plus=True)],
                       children=craft_body([0.3, 0.7, 0.95, 1])))
    objects.append(obj("Canvas", components=[comp("Canvas", reference_resolution=[1920, 1080], match=0.5)], children=canvas_children))
    return {"comment": "The trail game's title; its load button passes the course's scene name.", "landscape": True, "fixed_dt": 0.02, "objects": objects}


if __name__ == "__main__":
    for name, scene in (("trail0", title_scene()), ("trail1", main_scene())):
        with open(f"scenes/{name}.json", "w", encoding="utf-8") as f:
            json.dump(scene, f, ensure_ascii=False, indent=1)
            f.write("\n")
