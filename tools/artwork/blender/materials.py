"""Procedural surfaces: wood, brick, stone, concrete, plaster, carpet, foam, fabric, metals, glass.
Coordinates are the surfaces' UVs in metres (see build.plane) unless a material says otherwise."""
from build import Nodes, plain


def wood_planks(name, light, dark, roughness, plank=(0.16, 1.8), vertical=False, coat=0.0, coords="UV"):
    """Boards of `plank` width x length with grain along them; vertical boards run along v."""
    n = Nodes(name)
    m = n.uv(rotation=(0, 0, 1.5708 if vertical else 0), coords=coords)
    boards = n.node("ShaderNodeTexBrick", p_offset=0.37, p_offset_frequency=1, Scale=1.0,
                    Mortar_Size=0.0025, Mortar_Smooth=0.2, Bias=0.0, Brick_Width=plank[1], Row_Height=plank[0])
    n.wire(m, boards.inputs["Vector"])
    boards.inputs["Color1"].default_value = (1, 1, 1, 1)
    boards.inputs["Color2"].default_value = (0.55, 0.55, 0.55, 1)
    boards.inputs["Mortar"].default_value = (0, 0, 0, 1)
    # Grain: stretched noise bands along the board, broken up by each board's own shade.
    stretch = n.node("ShaderNodeMapping")
    stretch.inputs["Scale"].default_value = (0.6, 14.0, 1.0)
    n.wire(m, stretch.inputs["Vector"])
    grain = n.node("ShaderNodeTexWave", p_wave_type="BANDS", p_bands_direction="Y", Scale=3.0, Distortion=6.0,
                   Detail=3.0, Detail_Scale=1.5)
    n.wire(stretch, grain.inputs["Vector"])
    fine = n.node("ShaderNodeTexNoise", Scale=40.0, Detail=8.0)
    n.wire(stretch, fine.inputs["Vector"])
    tone = n.ramp(grain.outputs["Fac"], [(0.0, dark), (0.55, light), (1.0, dark)])
    shaded = n.mix(tone, boards.outputs["Color"], 0.35, "MULTIPLY")
    finished = n.mix(shaded, fine.outputs["Color"], 0.12, "OVERLAY")
    n.set(Base_Color=finished, Roughness=roughness, Clearcoat=coat, Clearcoat_Roughness=0.08)
    gap = n.node("ShaderNodeMath", p_operation="MULTIPLY", Value=0.0)
    n.wire(boards.outputs["Fac"], gap.inputs[0])
    gap.inputs[1].default_value = -1.0
    height = n.mix(gap, grain.outputs["Fac"], 0.08, "ADD")
    n.bump(height, 0.35, 0.004)
    return n.mat


def masonry(name, block, mortar, block_size=(0.24, 0.075), mortar_size=0.01, roughness=0.85, vary=0.25,
            rough_face=0.4):
    """Brick or stone blocks with mortar joints (block_size = width, height in metres)."""
    n = Nodes(name)
    m = n.uv()
    bricks = n.node("ShaderNodeTexBrick", p_offset=0.5, p_offset_frequency=2, Scale=1.0, Mortar_Size=mortar_size,
                    Mortar_Smooth=0.15, Bias=0.0, Brick_Width=block_size[0], Row_Height=block_size[1])
    n.wire(m, bricks.inputs["Vector"])
    bricks.inputs["Color1"].default_value = (*block, 1)
    bricks.inputs["Color2"].default_value = (*[c * (1 - vary) for c in block], 1)
    bricks.inputs["Mortar"].default_value = (*mortar, 1)
    surface = n.node("ShaderNodeTexNoise", Scale=18.0, Detail=10.0, Roughness=0.6)
    n.wire(m, surface.inputs["Vector"])
    blotch = n.node("ShaderNodeTexNoise", Scale=1.6, Detail=3.0)
    n.wire(m, blotch.inputs["Vector"])
    colour = n.mix(bricks.outputs["Color"], surface.outputs["Fac"], 0.25, "OVERLAY")
    colour = n.mix(colour, blotch.outputs["Fac"], 0.2, "OVERLAY")
    n.set(Base_Color=colour, Roughness=roughness)
    face = n.node("ShaderNodeMath", p_operation="MULTIPLY")
    n.wire(bricks.outputs["Fac"], face.inputs[0])
    face.inputs[1].default_value = -1.0
    height = n.mix(face, surface.outputs["Fac"], rough_face, "ADD")
    n.bump(height, 0.6, 0.01)
    return n.mat


def concrete(name, tone, roughness, polished=False):
    n = Nodes(name)
    m = n.uv()
    coarse = n.node("ShaderNodeTexNoise", Scale=0.6, Detail=6.0, Roughness=0.55)
    n.wire(m, coarse.inputs["Vector"])
    fine = n.node("ShaderNodeTexNoise", Scale=60.0, Detail=4.0)
    n.wire(m, fine.inputs["Vector"])
    base = n.ramp(coarse.outputs["Fac"], [(0.3, [c * 0.78 for c in tone]), (0.7, [min(1, c * 1.12) for c in tone])])
    colour = n.mix(base, fine.outputs["Fac"], 0.18, "OVERLAY")
    rough = n.ramp(coarse.outputs["Fac"], [(0.3, [roughness] * 3), (0.8, [min(1, roughness * 1.6)] * 3)])
    n.set(Base_Color=colour, Roughness=rough, Clearcoat=0.6 if polished else 0.0, Clearcoat_Roughness=0.05)
    n.bump(fine.outputs["Fac"], 0.08 if polished else 0.25, 0.003)
    return n.mat


def plaster(name, colour, roughness=0.8):
    n = Nodes(name)
    m = n.uv()
    noise = n.node("ShaderNodeTexNoise", Scale=6.0, Detail=8.0)
    n.wire(m, noise.inputs["Vector"])
    n.set(Base_Color=n.mix((*colour,), noise.outputs["Fac"], 0.06, "OVERLAY"), Roughness=roughness)
    n.bump(noise.outputs["Fac"], 0.05, 0.01)
    return n.mat


def carpet(name, colour, pattern=None):
    """Dense pile; an optional second colour draws a border pattern of a rug."""
    n = Nodes(name)
    m = n.uv()
    pile = n.node("ShaderNodeTexNoise", Scale=420.0, Detail=2.0)
    n.wire(m, pile.inputs["Vector"])
    cloud = n.node("ShaderNodeTexNoise", Scale=3.0, Detail=2.0)
    n.wire(m, cloud.inputs["Vector"])
    base = colour
    if pattern is not None:
        stripes = n.node("ShaderNodeTexWave", p_wave_type="RINGS", p_rings_direction="SPHERICAL", Scale=1.4,
                         Distortion=0.0)
        n.wire(m, stripes.inputs["Vector"])
        base = n.ramp(stripes.outputs["Fac"], [(0.45, colour), (0.5, pattern), (0.62, pattern), (0.67, colour)])
    tinted = n.mix(base, cloud.outputs["Fac"], 0.1, "OVERLAY")
    tinted = n.mix(tinted, pile.outputs["Fac"], 0.3, "OVERLAY")
    n.set(Base_Color=tinted, Roughness=0.95, Sheen=0.6, Specular=0.2)
    n.bump(pile.outputs["Fac"], 0.6, 0.002)
    return n.mat


def fabric(name, colour, sheen=0.7):
    n = Nodes(name)
    tc = n.uv(scale=(1, 1, 1), coords="Object")
    weave = n.node("ShaderNodeTexWave", p_wave_type="BANDS", Scale=120.0, Distortion=0.5)
    n.wire(tc, weave.inputs["Vector"])
    noise = n.node("ShaderNodeTexNoise", Scale=8.0, Detail=3.0)
    n.wire(tc, noise.inputs["Vector"])
    n.set(Base_Color=n.mix(colour, noise.outputs["Fac"], 0.12, "OVERLAY"), Roughness=0.92, Sheen=sheen,
          Specular=0.25)
    n.bump(weave.outputs["Fac"], 0.15, 0.002)
    return n.mat


def pored(name, colour, scale, roughness, specular, sheen=0.0, depth=0.4, distance=0.003):
    """A uniform colour with a fine cellular relief: acoustic foam's pores, tolex's grain."""
    n = Nodes(name)
    tc = n.uv(coords="Object")
    cells = n.node("ShaderNodeTexVoronoi", Scale=scale)
    n.wire(tc, cells.inputs["Vector"])
    n.set(Base_Color=(*colour, 1), Roughness=roughness, Specular=specular, Sheen=sheen)
    n.bump(cells.outputs["Distance"], depth, distance)
    return n.mat


def foam(name, colour):
    return pored(name, colour, 260.0, 1.0, 0.15, sheen=0.3, depth=0.5)


def tolex(name, colour):
    return pored(name, colour, 300.0, 0.55, 0.4, depth=0.35, distance=0.002)


def grille_cloth(name, colour, thread):
    n = Nodes(name)
    tc = n.uv(coords="Object")
    a = n.node("ShaderNodeTexWave", p_wave_type="BANDS", p_bands_direction="DIAGONAL", Scale=180.0)
    n.wire(tc, a.inputs["Vector"])
    b = n.node("ShaderNodeTexChecker", Scale=220.0, Color1=(*thread, 1), Color2=(*colour, 1))
    n.wire(tc, b.inputs["Vector"])
    n.set(Base_Color=n.mix(b.outputs["Color"], a.outputs["Fac"], 0.25, "OVERLAY"), Roughness=0.85, Sheen=0.1,
          Specular=0.2)
    n.bump(a.outputs["Fac"], 0.4, 0.002)
    return n.mat


def lacquer(name, colour, sparkle=False):
    """Drum wraps and instrument finishes: colour under a clear coat."""
    n = Nodes(name)
    if sparkle:
        tc = n.uv(coords="Object")
        flakes = n.node("ShaderNodeTexVoronoi", Scale=900.0)
        n.wire(tc, flakes.inputs["Vector"])
        n.set(Base_Color=n.mix(colour, flakes.outputs["Color"], 0.25, "OVERLAY"), Metallic=0.6)
    else:
        n.set(Base_Color=(*colour, 1))
    n.set(Roughness=0.3, Clearcoat=1.0, Clearcoat_Roughness=0.03)
    return n.mat


def metal(name, colour, roughness):
    return plain(name, colour, roughness=roughness, metallic=1.0)


def chrome():
    return metal("chrome", (0.92, 0.92, 0.93), 0.08)


def brass(name="brass", roughness=0.18):
    return metal(name, (0.95, 0.7, 0.32), roughness)


def glass(name="glass"):
    n = Nodes(name)
    n.set(Base_Color=(0.9, 0.95, 0.95, 1), Roughness=0.02, Transmission=1.0, IOR=1.45)
    return n.mat
