// BLUR_STEP is defined in front of this text: one texel to the right (horizontal pass) or down
// (vertical pass).
uniform mat4 projMat;
uniform vec2 texSizeInv;

attribute vec2 position;
attribute vec2 texCoord;

varying vec2 v_texCoord;
varying vec2 v_blurCoordBefore;
varying vec2 v_blurCoordAfter;

void main()
{
	gl_Position = projMat * vec4(position, 0.0, 1.0);
	v_texCoord = texCoord * texSizeInv;
	v_blurCoordBefore = (texCoord - BLUR_STEP) * texSizeInv;
	v_blurCoordAfter = (texCoord + BLUR_STEP) * texSizeInv;
}
