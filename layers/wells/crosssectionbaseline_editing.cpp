#include "layers/wells/crosssectionbaseline.h"

bool CrossSectionBaseline::RemoveVertex(int position)
{
    const int last = vertices.size() - 1;
    // Two vertices and their handle are the shortest line there is.
    if (position < 0 || position > last || position % 2 != 0 || vertices.size() <= 3)
        return false;
    if (position == 0) {
        vertices.erase(vertices.begin(), vertices.begin() + 2);
    } else if (position == last) {
        vertices.erase(vertices.end() - 2, vertices.end());
    } else {
        vertices.erase(vertices.begin() + position - 1, vertices.begin() + position + 1);
        // The handle after the removed vertex now joins its two neighbours.
        ZVertex2D& handle = vertices[position - 1];
        handle.x = (vertices.at(position).x + vertices.at(position - 2).x) * 0.5;
        handle.y = (vertices.at(position).y + vertices.at(position - 2).y) * 0.5;
    }
    profileStale = true;
    wellDataStale = true;
    return true;
}
