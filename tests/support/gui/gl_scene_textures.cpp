// The host's side of a model's textures: the scene keeps encoded image
// files, which only the toolkit decodes.
#include <QGLWidget>
#include <QImage>

#include "render/model_scene.h"
#include "support/gui/gl_figure_host.h"

int gl_figure_host_upload_textures(ModelScene* scene)
{
    int uploaded = 0;
    // A null scene or one without textures gives 0.
    for (uint32_t i = 0; scene && scene->textures && i < scene->texture_count; ++i) {
        ModelTexture& texture = scene->textures[i];
        // A texture that already has a name is skipped, so calling again uploads nothing twice.
        if (texture.gl_name != 0 || !texture.bytes || texture.size <= 0)
            continue;
        const QImage image = QImage::fromData(texture.bytes, texture.size);
        if (image.isNull())
            continue;
        // Gives RGBA bytes with the bottom row first, as glTexImage2D expects.
        const QImage rgba = QGLWidget::convertToGLFormat(image);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // No mipmaps are uploaded, and the default minifying filter needs them: without this line
        // the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.constBits());
        glBindTexture(GL_TEXTURE_2D, 0);
        texture.gl_name = name;
        ++uploaded;
    }
    return uploaded;
}
