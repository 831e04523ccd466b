"""Pictures taken out of the game's movie for the pictures drawn at build
time (the icons, the turn screen)."""


class MissingPicture(Exception):
    """The movie lacks a picture that is named or used."""


def picture_closure(pictures, names):
    """The pictures named and every picture they use, by id."""
    found = {}
    todo = list(names)
    while todo:
        name = todo.pop()
        if name in found:
            continue
        if name not in pictures:
            raise MissingPicture(name)
        found[name] = pictures[name]
        stack = list(found[name])
        while stack:
            shape = stack.pop()
            if "use" in shape:
                todo.append(shape["use"])
            stack.extend(shape.get("group", []))
    return found
